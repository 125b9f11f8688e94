/*
 * Runs the turnstile from spawn to admission. A self-renewing routine adds customers to the back
 * of the line, and the player's presence or the greeter setting fills the bar of the customer at
 * its head. update() admits that customer once the bar reads 1, moves the others up and passes the
 * customer on to the changing room's list. Capacity gates the filling, so a full gym stops the bar
 * and, with the player present, brings up the sign.
 */
#include "customers/turnike_controller.hpp"

#include "customers/active_boy_controller.hpp"
#include "customers/customer_bar.hpp"
#include "customers/gym_capacity.hpp"
#include "customers/soyunma_odasi_transform.hpp"
#include "frame/contract.hpp"
#include "frame/singleton.hpp"
#include "frame/sound_manager.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/progress_bar.hpp"

namespace contract = QelTemplate::contract;

rt::Ref<TurnikeController> TurnikeController::instance;

namespace {
const std::string full_sound = "full";  // the sound manager's entry for the capacity sign
}  // namespace

void TurnikeController::awake() {
    QelTemplate::register_scene_singleton(*this);
}

void TurnikeController::start() {
    // During the first run the tutorial starts the spawning itself.
    if (world().service<rt::SettingsStore>().get_int(contract::keys::tutorial) == 1)
        start_routine(contract::methods::MusteriCreate);
}

rt::Routine TurnikeController::MusteriCreate() {
    // The first customer comes without a wait. With two waiting a third is added; with three this
    // round is skipped, but the timer goes on.
    if (static_cast<int>(Bekleyenler.size()) <= most_waiting_before_spawn) CreateCustomer();
    co_await rt::WaitSeconds(spawn_seconds);
    start_routine(MusteriCreate());
}

void TurnikeController::CreateCustomer() {
    if (!CustomerSpawn) return;
    rt::Object& customer = world().instantiate(contract::resources::BoyCustomer, CustomerSpawn->position(),
                                               CustomerSpawn->rotation());
    Bekleyenler.emplace_back(&customer);
}

void TurnikeController::update() {
    // Dead entries (a customer destroyed by other means) would block the line for good.
    std::erase_if(Bekleyenler, [](const rt::Ref<rt::Object>& c) { return !c; });
    if (!Bekleyenler.empty() && !teksefer) {
        const rt::ProgressBar* bar = customer_bar(*Bekleyenler.front());
        if (bar && bar->value() == 1.0f) admit_head();
    }
    // At 0.2 per second the greeter fills an empty bar in about 5 seconds, against 2.5 for the
    // player at 0.4; together they add up. A bar filled here is noticed at the next update.
    if (!Bekleyenler.empty() && world().service<rt::SettingsStore>().get_int(contract::keys::Buyurcu) == 1 &&
        icerdekiMusteriSayisi < gym_capacity(world()))
        fill_head(greeter_rate * static_cast<float>(world().time().dt));
}

// Needs a non-empty line with a live head, which update() ensures by removing dead entries first.
// In a line of three, entry 1 gets sira0 and entry 2 gets sira1, and then entry 0 is erased.
void TurnikeController::admit_head() {
    teksefer = true;
    ++icerdekiMusteriSayisi;
    auto walker = [](const rt::Ref<rt::Object>& o) {
        return o ? o->get_component<ActiveBoyController>() : nullptr;
    };
    // Moving up goes by the line's length before the head leaves it.
    const std::size_t length = Bekleyenler.size();
    if (length == 3) {
        if (auto* second = walker(Bekleyenler[1])) second->sira0();
        if (auto* third = walker(Bekleyenler[2])) third->sira1();
    } else if (length == 2) {
        if (auto* second = walker(Bekleyenler[1])) second->sira0();
    }
    // A copy, because the head is still used after others are told to move and must not depend on
    // its place in the line.
    rt::Ref<rt::Object> head = Bekleyenler.front();
    if (auto* w = walker(head)) w->GoToSoyunmaOdasi();
    show_bar(*head, false);
    if (auto* room = SoyunmaOdasiTransform::instance.get()) room->Giyinenler.push_back(head);
    Bekleyenler.erase(Bekleyenler.begin());
    teksefer = false;
}

void TurnikeController::fill_head(float amount) {
    if (rt::ProgressBar* bar = customer_bar(*Bekleyenler.front())) bar->set_value(bar->value() + amount);
}

void TurnikeController::on_trigger_stay(rt::Collider& other) {
    if (!other.object().compare_tag(contract::tags::Player)) return;
    // Physics callbacks run apart from update(), so the head may have died since the last sweep,
    // and fill_head dereferences it.
    std::erase_if(Bekleyenler, [](const rt::Ref<rt::Object>& c) { return !c; });
    if (Bekleyenler.empty()) return;
    if (icerdekiMusteriSayisi < gym_capacity(world()))
        fill_head(player_rate * static_cast<float>(world().time().dt));
    else if (!teksefer2)
        show_capacity_sign();
}

void TurnikeController::show_capacity_sign() {
    // Holds back repeats while the player stays in the volume; geciktir lowers the flag after 2
    // seconds, and the sign can then play again.
    teksefer2 = true;
    if (kapasitedoluanim)
        if (auto* anim = kapasitedoluanim->get_component<rt::Animator>())
            anim->set_trigger(contract::anim::Kapasitedolu);
    if (kapasitedolutext) kapasitedolutext->set_active(true);
    if (auto* sound = QelTemplate::SoundManager::instance.get()) sound->Play(full_sound);
    invoke(contract::methods::geciktir, sign_seconds);
}

void TurnikeController::geciktir() {
    teksefer2 = false;
    if (kapasitedolutext) kapasitedolutext->set_active(false);
}
