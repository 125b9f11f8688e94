#include "player/buy_controller.hpp"

#include <string>

#include "frame/contract.hpp"
#include "player/gym_aletleri.hpp"
#include "player/money.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/text.hpp"
#include "stations/station_families.hpp"

namespace contract = QelTemplate::contract;

namespace {
constexpr int countdown_step = 6;
constexpr double countdown_seconds = 0.025;
constexpr double completion_delay = 0.1;
constexpr double stream_seconds = 0.15;
constexpr float bundle_scale = 0.4f;
}  // namespace

void buyController::start() {
    text = object().child(0);
    show_price();
}

void buyController::show_price() {
    if (!text) return;
    if (auto* label = text->get_component<rt::Text3D>()) label->text = std::to_string(price);
}

void buyController::on_trigger_enter(rt::Collider& other) {
    if (!other.object().compare_tag(contract::tags::Player)) return;
    auto& store = world().service<rt::SettingsStore>();
    if (store.get_int(contract::keys::Money) < price || teksefer) return;
    // The price and what it bought are one write, so no moment of the store holds one without the other.
    // A purchase cut short by closing the game is still restored; one the store refused never started,
    // and the next entry tries again.
    if (!add_money(world(), -static_cast<std::int64_t>(price), purchase_record(), "the purchase")) return;
    teksefer = true;
    start_routine(countdown());
    start_routine(money_stream());
    // The hall shows the greeter's zone once its purchase is saved.
    if (object().name == contract::zones::BuySalon)
        if (auto* gym = GymAletleri::instance.get()) gym->BUYbuyurcuAC();
}

std::vector<rt::StoreEntry> buyController::purchase_record() const {
    auto& store = world().service<rt::SettingsStore>();
    auto one_more = [&store](std::string_view key) {
        return std::vector<rt::StoreEntry>{{key, saturating_add(store.get_int(key), 1)}};
    };
    const std::string& name = object().name;
    if (name == contract::zones::BuyDolap) return one_more(contract::keys::AlinanDolapSayisi);
    for (const StationFamily& family : kStationFamilies)
        if (name == family.zone_name) return one_more(family.count_key);
    if (name == contract::zones::BuyBarmen) return {{contract::keys::Barmen, 1}};
    if (name == contract::zones::BuySalon) return {{contract::keys::Salon, 1}};
    if (name == contract::zones::BuyBuyurcu) return {{contract::keys::Buyurcu, 1}};
    // Any other zone sells without recording anything.
    return {};
}

// The label counts down by 6 every 0.025 s; the last number shown may be negative (100 ends on -2).
rt::Routine buyController::countdown() {
    while (true) {
        price = saturating_add(price, -countdown_step);
        show_price();
        co_await rt::WaitSeconds(countdown_seconds);
        if (price <= 0) {
            price = 0;
            invoke(contract::methods::Geciktir, completion_delay);
            co_return;
        }
    }
}

// Runs until Geciktir deactivates the zone; bundles in flight finish on their own.
rt::Routine buyController::money_stream() {
    while (true) {
        if (MoneySpawn)
            fly_money(world(), contract::resources::Money, *MoneySpawn, object().position(), bundle_scale);
        co_await rt::WaitSeconds(stream_seconds);
    }
}

void buyController::Geciktir() {
    if (SellingItem) SellingItem->set_active(true);
    if (NextLock) NextLock->set_active(true);
    object().set_active(false);
}
