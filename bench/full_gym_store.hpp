// A store where the tutorial is passed and everything the gym sells is bought, for benchmarks of the full
// gym. Its finish has been seen, so play goes on in the full gym as after it.
#pragma once

#include <filesystem>
#include <string>

#include "player/full_gym.hpp"
#include "runtime/store/settings_store.hpp"

namespace bench_support {

inline std::string full_gym_store(const char* name) {
    const auto path = std::filesystem::temp_directory_path() / name;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    rt::SettingsStore store;
    store.open(path);
    store.set_ints(full_gym_purchases());
    return path.string();
}

}  // namespace bench_support
