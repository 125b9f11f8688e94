#include "player/manager.hpp"

#include "frame/contract.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"

namespace keys = QelTemplate::contract::keys;

// Every start of the first run begins from the same balance, whatever was bought before the restart.
void Manager::start() {
    auto& store = world().service<rt::SettingsStore>();
    if (store.get_int(keys::tutorial) == 0) store.set_int(keys::Money, starting_money);
}
