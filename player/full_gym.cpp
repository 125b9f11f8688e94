/*
 * Builds one list of purchases for two uses: full_gym_purchases adds the tutorial and finish flags
 * to it, and gym_full compares a store with the bare list.
 */
#include "player/full_gym.hpp"

#include "frame/contract.hpp"
#include "frame/tutorial_sample.hpp"
#include "player/gym_aletleri.hpp"
#include "stations/station_families.hpp"

namespace keys = QelTemplate::contract::keys;

namespace {

// What is bought, and how many of each.
std::vector<rt::StoreEntry> everything_bought() {
    std::vector<rt::StoreEntry> entries{{keys::AlinanDolapSayisi, GymAletleri::locker_count},
                                        {keys::Salon, 1},
                                        {keys::Buyurcu, 1},
                                        {keys::Barmen, 1}};
    // Station counts come from the family table, so a family added there is also needed for a full
    // gym.
    for (const StationFamily& family : kStationFamilies) entries.emplace_back(family.count_key, family.size);
    return entries;
}

}  // namespace

std::vector<rt::StoreEntry> full_gym_purchases() {
    std::vector<rt::StoreEntry> entries{
        {keys::tutorial, 1}, {QelTemplate::TutorialSample::count_key_name, 1}, {keys::FinishShown, 1}};
    for (const rt::StoreEntry& e : everything_bought()) entries.push_back(e);
    return entries;
}

bool gym_full(const rt::SettingsStore& store) {
    // Counts are minimums: a store that recorded more purchases than there are items is still
    // full.
    for (const auto& [key, count] : everything_bought())
        if (store.get_int(key) < count) return false;
    return true;
}
