#include "player/manager.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "frame/contract.hpp"
#include "player/money.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/station_families.hpp"

namespace keys = QelTemplate::contract::keys;

// Every start of the first run begins from the same balance and an empty gym: what an earlier attempt
// bought goes back with its money. Keeping the counts would hand those items over for free once the
// tutorial is passed, and let customers be sent to stations that are not shown.
void Manager::start() {
    auto& store = world().service<rt::SettingsStore>();
    if (store.get_int(keys::tutorial) != 0) return;
    std::vector<rt::StoreEntry> writes{{keys::Money, starting_money}};
    std::vector<std::string_view> bought{keys::AlinanDolapSayisi, keys::Barmen, keys::Salon, keys::Buyurcu};
    for (const StationFamily& family : kStationFamilies) bought.push_back(family.count_key);
    // The end panel's figures count from the start that is kept.
    for (std::string_view key :
         {keys::PlaySeconds, keys::ServedCustomers, keys::EarnedMoney, keys::FullGymSeconds})
        bought.push_back(key);
    for (std::string_view key : bought)
        if (store.get_int(key) != 0) writes.emplace_back(key, 0);
    write_together(world(), writes);
}
