#include "player/buy_controller.hpp"

#include <algorithm>
#include <string>

#include "frame/contract.hpp"
#include "frame/journey.hpp"
#include "frame/sound_manager.hpp"
#include "frame/vibration.hpp"
#include "player/full_gym.hpp"
#include "player/gym_aletleri.hpp"
#include "player/gym_finish.hpp"
#include "player/money.hpp"
#include "player/play_figures.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/tween/tween_service.hpp"
#include "runtime/ui/text.hpp"
#include "stations/station_families.hpp"

namespace contract = QelTemplate::contract;

namespace {
constexpr int countdown_step = 6;
constexpr double countdown_seconds = 0.025;
constexpr double completion_delay = 0.1;
constexpr double stream_seconds = 0.15;
constexpr double refuse_seconds = 0.4;
constexpr float shake_reach = 0.12f;
constexpr rt::Color refused_color{0.9f, 0.12f, 0.1f, 1.0f};
constexpr float bundle_scale = 0.4f;
}  // namespace

void buyController::start() {
    text = object().child(0);
    if (text)
        if (auto* label = text->get_component<rt::Text3D>())
            labelRest_ = LabelRest{text->local_position(), label->color};
    if (rt::Object* item = object().find("ItemLabel"))
        if (auto* label = item->get_component<rt::Text3D>())
            label->text = std::string(item_word(object().name));
    show_price();
}

// Too little money: nothing is bought or taken, but the zone says so with a red flash and a shake of its
// label. A refusal during an earlier one starts again from the label's resting place and colour.
void buyController::refuse() {
    QelTemplate::PlaySound(contract::sounds::fail);
    if (!text || !labelRest_) return;
    auto* label = text->get_component<rt::Text3D>();
    if (!label) return;
    auto& tweens = world().service<rt::TweenService>();
    tweens.kill_all(*text);
    tweens.kill_all(*label);
    const LabelRest rest = *labelRest_;
    text->set_local_position(rest.position);
    label->color = refused_color;
    rt::Ref<rt::Text3D> ref(label);
    tweens
        .to(
            label, [ref] { return ref ? ref->color : rt::Color{}; },
            [ref](rt::Color c) {
                if (ref) ref->color = c;
            },
            rest.color, refuse_seconds)
        .on_complete([ref, rest] {
            if (ref) ref->color = rest.color;  // exactly, not as near as the blend came
        });
    const float x = rest.position.x;
    tweens.sequence(text.get())
        .append(tweens.move_local_axis(*text, rt::Axis::X, x + shake_reach, refuse_seconds * 0.125))
        .append(tweens.move_local_axis(*text, rt::Axis::X, x - shake_reach, refuse_seconds * 0.25))
        .append(tweens.move_local_axis(*text, rt::Axis::X, x + shake_reach * 0.5f, refuse_seconds * 0.25))
        .append(tweens.move_local_axis(*text, rt::Axis::X, x, refuse_seconds * 0.125));
}

std::string_view buyController::item_word(std::string_view zone_name) {
    for (const contract::StationFamily& f : contract::station_families)
        if (f.zone_name == zone_name) return f.sign;
    struct Word {
        std::string_view zone, word;
    };
    static constexpr Word words[] = {{contract::zones::BuyDolap, "LOCKER"},
                                     {contract::zones::BuyBarmen, "BARTENDER"},
                                     {contract::zones::BuySalon, "HALL 2"},
                                     {contract::zones::BuyBuyurcu, "GREETER"}};
    for (const Word& w : words)
        if (w.zone == zone_name) return w.word;
    return {};
}

bool buyController::hall_locked() const {
    return needsHall && !teksefer && world().service<rt::SettingsStore>().get_int(contract::keys::Salon) != 1;
}

void buyController::update() {
    if (!needsHall || hallShown_ || hall_locked()) return;
    hallShown_ = true;
    show_price();
}

void buyController::show_price() {
    if (!text) return;
    if (auto* label = text->get_component<rt::Text3D>())
        label->text = hall_locked() ? std::string(locked_label) : std::to_string(price);
}

void buyController::on_trigger_enter(rt::Collider& other) {
    if (!other.object().compare_tag(contract::tags::Player)) return;
    auto& store = world().service<rt::SettingsStore>();
    if (teksefer) return;
    if (auto* tutorial = journey::FirstRunTutorial::instance.get()) tutorial->cover_shortfall(object());
    if (store.get_int(contract::keys::Money) < price) return refuse();
    // The price and what it bought are one write, so no moment of the store holds one without the other.
    // A purchase cut short by closing the game is still restored; one the store refused never started,
    // and the next entry tries again.
    if (!add_money(world(), -static_cast<std::int64_t>(price), purchase_record(), "the purchase")) return;
    teksefer = true;
    note_full_gym_time();
    QelTemplate::PlaySound(contract::sounds::purchase);
    start_routine(countdown());
    start_routine(money_stream());
    // The hall shows the greeter's zone once its purchase is saved.
    if (object().name == contract::zones::BuySalon)
        if (auto* gym = GymAletleri::instance.get()) gym->BUYbuyurcuAC();
}

// The time it took to fill the gym is the time played when the last item is paid for (its countdown and
// the celebration come after). A store that refuses it loses only the figure: the panel then tells the
// time played when it shows.
void buyController::note_full_gym_time() {
    auto& store = world().service<rt::SettingsStore>();
    if (!gym_full(store) || store.get_int(contract::keys::FullGymSeconds) > 0) return;
    try {
        store.set_int(contract::keys::FullGymSeconds, std::max(1, played_seconds(world())));
    } catch (const rt::StoreError& e) {
        world().log().warning(std::string("the time to fill the gym could not be saved: ") + e.what());
    }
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
    QelTemplate::PlaySound(contract::sounds::pop);
    QelTemplate::Vibrate(world(), QelTemplate::pulses::purchase);
    if (auto* finish = GymFinish::instance.get()) finish->purchase_completed();
    if (SellingItem) SellingItem->set_active(true);
    if (NextLock) NextLock->set_active(true);
    object().set_active(false);
}
