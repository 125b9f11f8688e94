/*
 * Copies the stored balance onto the object's own text on each update, and does nothing on an
 * object without one.
 */
#include "player/balance_text.hpp"

#include <string>

#include "frame/contract.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/text.hpp"

void BalanceText::update() {
    auto* text = get_component<rt::Text>();
    if (!text) return;
    const int money = world().service<rt::SettingsStore>().get_int(QelTemplate::contract::keys::Money);
    std::string shown = std::to_string(money);
    // Assigned only when the digits differ, so an unchanged balance leaves the text untouched.
    if (text->text != shown) text->text = std::move(shown);
}
