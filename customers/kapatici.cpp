/*
 * Reads the tutorial setting at each enable and shows the hint while it is 0; an unset hint is
 * skipped.
 */
#include "customers/kapatici.hpp"

#include "frame/contract.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"

void kapatici::on_enable() {
    if (!helpcustomer) return;
    helpcustomer->set_active(world().service<rt::SettingsStore>().get_int(QelTemplate::contract::keys::tutorial) ==
                             0);
}
