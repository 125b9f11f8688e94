// A store where the tutorial is passed and everything the gym sells is bought, for benchmarks of the full
// gym.
#pragma once

#include <filesystem>
#include <string>

#include "frame/contract.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/station_families.hpp"

namespace bench_support {

inline std::string full_gym_store(const char* name) {
    namespace keys = QelTemplate::contract::keys;
    const auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(path);
    rt::SettingsStore store;
    store.open(path);
    store.set_int("tutorial-sample", 1);
    store.set_int(std::string(keys::tutorial), 1);
    for (const auto& family : kStationFamilies) store.set_int(std::string(family.count_key), family.size);
    store.set_int(std::string(keys::AlinanDolapSayisi), 99);
    store.set_int(std::string(keys::Barmen), 1);
    store.set_int(std::string(keys::Salon), 1);
    store.set_int(std::string(keys::Buyurcu), 1);
    return path.string();
}

}  // namespace bench_support
