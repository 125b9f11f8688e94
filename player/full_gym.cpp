#include "player/full_gym.hpp"

#include "frame/contract.hpp"
#include "frame/tutorial_sample.hpp"
#include "player/gym_aletleri.hpp"
#include "stations/station_families.hpp"

std::vector<rt::StoreEntry> full_gym_purchases() {
    namespace keys = QelTemplate::contract::keys;
    std::vector<rt::StoreEntry> entries{{keys::tutorial, 1},
                                        {QelTemplate::TutorialSample::count_key_name, 1},
                                        {keys::AlinanDolapSayisi, GymAletleri::locker_count},
                                        {keys::Salon, 1},
                                        {keys::Buyurcu, 1},
                                        {keys::Barmen, 1}};
    for (const StationFamily& family : kStationFamilies) entries.emplace_back(family.count_key, family.size);
    return entries;
}
