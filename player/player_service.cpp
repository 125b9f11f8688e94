// The avatar's service actions: drinks at the bar (by hand or by the bought bartender), help at the
// stations, and the after-drink step that moves the drink line up.
#include "frame/contract.hpp"
#include "frame/journey.hpp"
#include "frame/sound_manager.hpp"
#include "frame/vibration.hpp"
#include "player/gym_aletleri.hpp"
#include "player/kamera_konum.hpp"
#include "player/money.hpp"
#include "player/player_controller.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "stations/girl_customer_controller.hpp"
#include "stations/station_families.hpp"
#include "stations/station_record.hpp"
#include "stations/training_models.hpp"

namespace contract = QelTemplate::contract;

namespace {

constexpr float drink_rate = 0.45f;  // bar per second
constexpr double after_drink_delay = 2.0;
constexpr float help_push = 0.2f;
constexpr int last_bill = 10;  // the burst ends when the shared counter is found above this
constexpr double bill_seconds = 0.15;
constexpr float bill_scale = 1.0f;

// The head drinker's bar, when the drinker has reached the bar area (its bar holder is shown).
rt::ProgressBar* shown_bar(rt::Object& drinker) {
    rt::Object* holder = drinker.child(0);
    if (!holder || !holder->active_in_hierarchy()) return nullptr;
    return holder->get_component_in_children<rt::ProgressBar>(true);
}

rt::Object* head_drinker() {
    const journey::DrinkLine* bar = journey::DrinkLine::instance.get();
    return bar ? bar->head() : nullptr;
}

}  // namespace

void PlayerController::automatic_drink_service() {
    if (world().service<rt::SettingsStore>().get_int(contract::keys::Barmen) != 1) return;
    serve_head(drink_rate * static_cast<float>(world().time().dt), teksefer3);
}

void PlayerController::manual_drink_service(rt::Collider& volume) {
    if (volume.object().name != contract::volumes::Drink || teksefer2) return;
    serve_head(drink_rate * static_cast<float>(world().time().dt), teksefer2);
}

// Both services fill the same bar, so the bartender and the player together serve twice as fast, but a
// customer is paid for once and moved on once: whichever service fills the bar pays, and the other finds
// the drink paid. A bar that reads full before any service filled it (a drinker who arrives with it
// filled) is started again from empty rather than paid unserved.
void PlayerController::serve_head(float amount, bool& guard) {
    rt::Object* drinker = head_drinker();
    if (!drinker) return;
    rt::ProgressBar* bar = shown_bar(*drinker);
    if (!bar) return;
    const bool paid = teksefer2 || teksefer3;
    if (!paid && bar->value() >= 1.0f) bar->set_value(0.0f);
    const float before = bar->value();
    bar->set_value(before + amount);
    if (bar->value() == 1.0f && before < 1.0f && !paid) pay_drink(guard, *drinker);
}

void PlayerController::pay_drink(bool& guard, rt::Object& drinker) {
    guard = true;
    served_ = &drinker;
    if (auto* walker = drinker.get_component<journey::Walker>()) walker->drink_served();
    auto& store = world().service<rt::SettingsStore>();
    add_money(world(), PlayerController::drink_price,
              {{contract::keys::EarnedMoney,
                saturating_add(store.get_int(contract::keys::EarnedMoney), PlayerController::drink_price)}});
    QelTemplate::PlaySound(contract::sounds::drink);
    QelTemplate::Vibrate(world(), QelTemplate::pulses::drink);
    start_routine(drink_bill_burst());
    if (auto* animator = drinker.get_component<rt::Animator>()) animator->set_trigger(contract::anim::Drink);
    invoke(contract::methods::DrinkSonrasiGezmeGecikme, after_drink_delay);
}

// Bursts share the counter, as at the cash desk.
rt::Routine PlayerController::drink_bill_burst() {
    while (true) {
        if (DrinkMoneySpawn && MoneyMoneySpawn)
            fly_money(world(), contract::resources::MiniMoney, *DrinkMoneySpawn, MoneyMoneySpawn->position(),
                      bill_scale);
        co_await rt::WaitSeconds(bill_seconds);
        if (drinkMoneySayaci <= last_bill) {
            ++drinkMoneySayaci;
            continue;
        }
        drinkMoneySayaci = 0;
        co_return;
    }
}

void PlayerController::DrinkSonrasiGezmeGecikme() {
    teksefer2 = false;
    // The line moves up only if the served customer still heads it (the bar's own step).
    if (auto* bar = journey::DrinkLine::instance.get()) bar->after_drink(served_);
    served_ = nullptr;
    teksefer3 = false;
}

namespace {

struct HelpZone {
    const StationFamily* family;
    int k;
};

std::optional<HelpZone> help_zone(std::string_view name) {
    const auto id = contract::match_station_name(contract::StationName::HelpZone, name);
    if (!id) return std::nullopt;
    return HelpZone{&kStationFamilies[static_cast<std::size_t>(id->family)], id->k};
}

GirlCustomerController* model_at(const StationFamily& family, int k) {
    TrainingModels* models = TrainingModels::instance.get();
    if (!models) return nullptr;
    auto& list = models->models(family);
    if (k < 0 || k >= static_cast<int>(list.size()) || !list[k]) return nullptr;
    return list[k]->get_component<GirlCustomerController>();
}

}  // namespace

// Offered on entering a help zone and again at every step inside it while the button is hidden: a player
// already standing there when a trainee arrives or gets stuck can help it too.
void PlayerController::offer_help(rt::Collider& volume) {
    if (HadiHadiButton && HadiHadiButton->active_self()) return;
    const auto zone = help_zone(volume.object().name);
    if (!zone) return;
    hadiint = zone->family->hadiint;
    GymAletleri* gym = GymAletleri::instance.get();
    rt::Object* station = gym ? gym->station(*zone->family, zone->k) : nullptr;
    const StationRecord* record = station ? station->get_component<StationRecord>() : nullptr;
    if (!record || record->Working.empty()) return;
    GirlCustomerController* model = model_at(*zone->family, zone->k);
    if (!model || !model->trainingslider) return;
    CurrentHadiSlider = model->trainingslider;
    if (!CurrentHadiSlider->active_in_hierarchy()) return;
    if (HadiHadiButton) HadiHadiButton->set_active(true);
}

void PlayerController::on_trigger_enter(rt::Collider& other) {
    offer_help(other);
}

void PlayerController::on_trigger_exit(rt::Collider& other) {
    if (help_zone(other.object().name) && HadiHadiButton) HadiHadiButton->set_active(false);
}

bool PlayerController::helping_elsewhere(const rt::Component& model) const {
    if (!HadiHadiButton || !HadiHadiButton->active_self() || !CurrentHadiSlider) return false;
    const auto* girl = dynamic_cast<const GirlCustomerController*>(&model);
    return !girl || CurrentHadiSlider != girl->trainingslider;
}

void PlayerController::end_help() {
    if (auto* camera = KameraKonum::instance.get()) camera->firstWiew();
    CurrentHadiSlider = nullptr;
}

void PlayerController::HadiHadi() {
    anim->set_bool(contract::anim::Idle, false);
    for (const StationFamily& f : kStationFamilies)
        if (f.hadiint == hadiint) anim->set_trigger(f.cheer_trigger);
    if (!CurrentHadiSlider) return;
    if (auto* bar = CurrentHadiSlider->get_component<rt::ProgressBar>()) {
        bar->set_value(bar->value() + help_push);
        QelTemplate::PlaySound(contract::sounds::cheer);
        QelTemplate::Vibrate(world(), QelTemplate::pulses::help);
    }
}
