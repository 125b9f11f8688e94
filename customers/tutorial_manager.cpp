#include "customers/tutorial_manager.hpp"

#include "customers/turnike_controller.hpp"
#include "frame/contract.hpp"
#include "frame/singleton.hpp"
#include "player/buy_controller.hpp"
#include "player/buy_gym_alet_controller.hpp"
#include "player/gym_aletleri.hpp"
#include "player/money.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/station_families.hpp"

namespace keys = QelTemplate::contract::keys;

rt::Ref<TutorialManager> TutorialManager::instance;

namespace {

constexpr int create_customer_level = 3;
constexpr int helped_level = 4;
constexpr int open_gym_level = 5;

// The first run has the player buy a locker and a bench press.
constexpr const StationFamily& bench_family =
    QelTemplate::contract::family(QelTemplate::contract::first_run_family);

int price_of(const rt::Ref<rt::Object>& zone) {
    const auto* buy = zone ? zone->get_component<buyController>() : nullptr;
    return buy ? buy->price : 0;
}

}  // namespace

void TutorialManager::awake() {
    QelTemplate::register_scene_singleton(*this);
    QelTemplate::register_scene_singleton<journey::FirstRunTutorial>(*this);
}

void TutorialManager::start() {
    if (world().service<rt::SettingsStore>().get_int(keys::tutorial) != 1) return;
    for (auto& o : firstRunOnly)
        if (o) world().destroy(*o);
    world().destroy(object());
}

bool TutorialManager::tutorial_needs_bought() const {
    const auto& store = world().service<rt::SettingsStore>();
    return store.get_int(keys::AlinanDolapSayisi) >= 1 && store.get_int(bench_family.count_key) >= 1;
}

void TutorialManager::cover_shortfall(const rt::Object& zone) {
    auto& store = world().service<rt::SettingsStore>();
    if (toppedUp_ || store.get_int(keys::tutorial) != 0) return;
    const GymAletleri* gym = GymAletleri::instance.get();
    const BuyGymAletController* zones = BuyGymAletController::instance.get();
    if (!gym || !zones) return;
    struct Need {
        rt::Object* zone;
        bool missing;
    };
    const auto& bench_zones = zones->zones(bench_family);
    const Need needs[] = {
        {gym->BUYdolaplar.empty() ? nullptr : gym->BUYdolaplar[0].get(),
         store.get_int(keys::AlinanDolapSayisi) < 1},
        {bench_zones.empty() ? nullptr : bench_zones[0].get(), store.get_int(bench_family.count_key) < 1}};
    bool needed_here = false;
    int missing = 0;
    for (const Need& n : needs) {
        if (!n.missing || !n.zone) continue;
        needed_here = needed_here || n.zone == &zone;
        missing += price_of(rt::Ref<rt::Object>(n.zone));
    }
    const int money = store.get_int(keys::Money);
    if (!needed_here || money >= missing) return;
    if (!add_money(world(), missing - money, {}, "the money for the tutorial")) return;
    toppedUp_ = true;
    topUp_ = missing - money;
}

bool TutorialManager::customer_let_in() const {
    const TurnikeController* turnstile = TurnikeController::instance.get();
    return teksefer && turnstile && turnstile->Bekleyenler.empty();
}

void TutorialManager::show_step_hints() {
    auto show_all = [](std::vector<rt::Ref<rt::Object>>& hints, bool on) {
        for (auto& hint : hints)
            if (hint && hint->active_self() != on) hint->set_active(on);
    };
    show_all(admitHints, tutorialLevel == create_customer_level && !customer_let_in());
    if (!teksefer3 && tutorialLevel >= create_customer_level && customer_let_in()) {
        teksefer3 = true;
        show_all(admittedHints, true);
    }
    if (!teksefer4 && tutorialLevel >= helped_level) {
        teksefer4 = true;
        show_all(helpedHints, true);
    }
}

// The counter only grows, but a zone and a finished training can move it by two in one frame, and the
// first zone lies on the locker zone, so a player may pass it again: each reaction fires from its level on,
// once, rather than only on the exact value.
void TutorialManager::update() {
    show_step_hints();
    if (tutorialLevel >= helped_level)
        for (auto& hint : helpHints)
            if (hint && hint->active_self()) hint->set_active(false);
    if (tutorialLevel >= open_gym_level) {
        if (Tutorial5) Tutorial5->set_active(true);
        if (!teksefer2) {
            teksefer2 = true;
            world().service<rt::SettingsStore>().set_int(keys::tutorial, 1);
            if (auto* turnstile = TurnikeController::instance.get())
                turnstile->start_routine(QelTemplate::contract::methods::MusteriCreate);
        }
    } else if (tutorialLevel >= create_customer_level) {
        // The one tutorial customer waits until it can be admitted and has its bench press: created
        // earlier, it would stand at the turnstile or dress with nowhere to go.
        if (!teksefer && tutorial_needs_bought()) {
            teksefer = true;
            if (auto* turnstile = TurnikeController::instance.get()) turnstile->CreateCustomer();
        }
    }
}
