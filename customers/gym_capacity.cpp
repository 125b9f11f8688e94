/*
 * Turns the stored locker count into a customer limit: 2 gives 6, while 9 is clamped to 8 and
 * gives 24.
 */
#include "customers/gym_capacity.hpp"

#include <algorithm>

#include "frame/contract.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"

int gym_capacity(rt::World& world) {
    const int lockers =
        world.service<rt::SettingsStore>().get_int(QelTemplate::contract::keys::AlinanDolapSayisi);
    return customers_per_locker * std::clamp(lockers, 0, lockers_in_gym);
}
