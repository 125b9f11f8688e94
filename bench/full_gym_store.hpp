// A store where the tutorial is passed and everything the gym sells is bought, for benchmarks of the full
// gym and for tests of its finish. The finish has been seen, so play goes on in the full gym as after it.
#pragma once

#include <filesystem>
#include <string>

#include "frame/contract.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/station_families.hpp"

namespace bench_support {

inline void fill_full_gym(rt::SettingsStore& store) {
    namespace keys = QelTemplate::contract::keys;
    store.set_int("tutorial-sample", 1);
    store.set_int(std::string(keys::tutorial), 1);
    for (const auto& family : kStationFamilies) store.set_int(std::string(family.count_key), family.size);
    store.set_int(std::string(keys::AlinanDolapSayisi), 99);
    store.set_int(std::string(keys::Barmen), 1);
    store.set_int(std::string(keys::Salon), 1);
    store.set_int(std::string(keys::Buyurcu), 1);
    store.set_int(std::string(keys::FinishShown), 1);
}

inline std::string full_gym_store(const char* name) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(path);
    rt::SettingsStore store;
    store.open(path);
    fill_full_gym(store);
    return path.string();
}

}  // namespace bench_support
