/*
 * Moves one customer through the gym by setting its navigation destination and reacting to the
 * trigger volumes it touches. The start step copies the points of the turnstile, changing room and
 * drink bar and sends the newcomer to the gate's queue. Staying in the changing room fills the
 * bar; a full bar dresses the customer once and sends it to a station, else to a drink place, else
 * to the exit. The lengths of the shared lists Giyinenler and Drinkers decide the place walked to,
 * so the moment a customer is added or removed matters.
 */
#include "customers/active_boy_controller.hpp"

#include <algorithm>

#include "customers/customer_bar.hpp"
#include "customers/customer_roster.hpp"
#include "customers/drink_targets.hpp"
#include "customers/exit_reach.hpp"
#include "customers/soyunma_odasi_transform.hpp"
#include "customers/turnike_controller.hpp"
#include "customers/turnike_transform.hpp"
#include "customers/ust_degistirme.hpp"
#include "frame/contract.hpp"
#include "player/biriken_para_script.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/fx/particle_effect.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "stations/slot_allocation.hpp"
#include "stations/station_record.hpp"

namespace contract = QelTemplate::contract;

rt::Ref<ActiveBoyController> ActiveBoyController::instance;

namespace {

// The children of a point container, in child order.
void copy_points(const rt::Component* container, std::vector<rt::Ref<rt::Object>>& into) {
    // Cleared first, so a missing container leaves no points and walk_to then does nothing.
    into.clear();
    if (!container) return;
    for (auto& child : container->object().children())
        if (child->alive()) into.emplace_back(child.get());
}

void play(const rt::Ref<rt::Object>& effect) {
    if (!effect) return;
    if (auto* fx = effect->get_component<rt::ParticleEffect>()) fx->play();
}

// Where a newcomer goes among four places. Given no place, a fifth customer would wait where it stood for
// good; with all four taken it shares one, spread by its number in the line.
std::size_t place_for(std::size_t length, std::size_t places) {
    // With 4 places, lengths 0 to 3 give their own index and length 5 gives 5 % 4 = 1; the zero
    // test avoids a division by zero.
    return places == 0 ? 0 : length % places;
}

constexpr std::size_t drink_places = 4;

}  // namespace

void ActiveBoyController::awake() {
    // The first customer to awake holds instance; a later one takes it only when the reference is
    // empty.
    if (!instance) instance = this;
    world().service<CustomerRoster>().add(*this);
}

void ActiveBoyController::on_enable() {
    invoke(contract::methods::geciktir, collider_delay);
}

void ActiveBoyController::geciktir() {
    if (auto* capsule = get_component<rt::CapsuleCollider>()) capsule->set_enabled(true);
}

void ActiveBoyController::start() {
    copy_points(TurnikeTransform::instance.get(), TurnikeTarget);
    copy_points(SoyunmaOdasiTransform::instance.get(), SoyunmaOdasiTarget);
    copy_points(DrinkTargets::instance.get(), DrinkTarget);
    anim = get_component<rt::Animator>();
    Agent = get_component<rt::NavAgent>();
    StartTargetSelect();
}

// A missing point or an index past the end leaves the current destination as it was. The agent is
// looked up when Agent is still empty, since start fills it and a call may come sooner.
void ActiveBoyController::walk_to(const std::vector<rt::Ref<rt::Object>>& points, std::size_t index) {
    if (index >= points.size() || !points[index]) return;
    if (rt::NavAgent* agent = Agent ? Agent.get() : get_component<rt::NavAgent>())
        agent->set_destination(points[index]->position());
}

// The two flags make each trigger fire once per change: a moving frame clears teksefer2 and fires
// Walk the first time, a still frame clears teksefer1 and fires Idle the first time. While
// idleiptal is set a still frame changes neither flag, so walking on does not fire Walk again.
void ActiveBoyController::update() {
    rt::Object& self = object();
    if (self.has_changed) {
        teksefer2 = false;
        if (!teksefer1) {
            teksefer1 = true;
            if (anim) anim->set_trigger(contract::anim::Walk);
        }
        self.has_changed = false;
        return;
    }
    if (idleiptal) return;
    teksefer1 = false;
    if (!teksefer2) {
        teksefer2 = true;
        if (anim) anim->set_trigger(contract::anim::Idle);
    }
}

void ActiveBoyController::StartTargetSelect() {
    const TurnikeController* turnstile = TurnikeController::instance.get();
    if (!turnstile) return;
    const std::size_t length = turnstile->Bekleyenler.size();
    // Length minus one treats the customer as already in the queue: 1 gives place 0 and 3 gives
    // place 2. Any other length sets no destination.
    if (length >= 1 && length <= 3) walk_to(TurnikeTarget, length - 1);
}

void ActiveBoyController::sira0() {
    walk_to(TurnikeTarget, 0);
}

void ActiveBoyController::sira1() {
    walk_to(TurnikeTarget, 1);
}

void ActiveBoyController::GYMexit() {
    isExit = true;
    if (emojiler.size() > exit_emoji) play(emojiler[exit_emoji]);
    if (const ExitReach* exit = ExitReach::instance.get())
        if (rt::NavAgent* agent = Agent ? Agent.get() : get_component<rt::NavAgent>())
            agent->set_destination(exit->object().position());
}

void ActiveBoyController::set_bar(float value) {
    if (rt::ProgressBar* bar = customer_bar(object())) bar->set_value(value);
}

void ActiveBoyController::GoToSoyunmaOdasi() {
    set_bar(0);
    const SoyunmaOdasiTransform* room = SoyunmaOdasiTransform::instance.get();
    if (!room) return;
    walk_to(SoyunmaOdasiTarget, place_for(room->Giyinenler.size(), SoyunmaOdasiTarget.size()));
}

void ActiveBoyController::GoToDrink() {
    set_bar(0);
    const DrinkTargets* bar = DrinkTargets::instance.get();
    if (!bar) return;
    const std::size_t length = bar->Drinkers.size();
    if (length < drink_places) walk_to(DrinkTarget, length);
}

// The bar's calls count from one, so drinksira1 is place 0, while at the gate sira0 is place 0.
void ActiveBoyController::drinksira1() {
    walk_to(DrinkTarget, 0);
}

void ActiveBoyController::drinksira2() {
    walk_to(DrinkTarget, 1);
}

void ActiveBoyController::drinksira3() {
    walk_to(DrinkTarget, 2);
}

void ActiveBoyController::on_trigger_enter(rt::Collider& other) {
    const rt::Object& volume = other.object();
    if (volume.name == contract::volumes::DrinkTargets) {
        show_bar(object(), true);
    } else if (volume.name == contract::volumes::Kasa) {
        pay_at_desk(other.object());
    } else if (volume.name == contract::volumes::CustomerExit) {
        world().destroy(object());
    }
}

void ActiveBoyController::on_trigger_exit(rt::Collider& other) {
    const rt::Object& volume = other.object();
    if (volume.compare_tag(contract::tags::SoyunmaOdasi)) {
        // If join_drink_line has already taken the customer off the list, this finds nothing to
        // erase.
        if (auto* room = SoyunmaOdasiTransform::instance.get())
            std::erase_if(room->Giyinenler, [this](const rt::Ref<rt::Object>& c) { return c == &object(); });
        set_bar(0);
        show_bar(object(), false);
    } else if (volume.name == contract::volumes::DrinkTargets) {
        show_bar(object(), false);
    }
}

void ActiveBoyController::on_trigger_stay(rt::Collider& other) {
    if (other.object().compare_tag(contract::tags::SoyunmaOdasi))
        changing_room_step(static_cast<float>(world().time().dt));
    arrival_step(other);
}

void ActiveBoyController::changing_room_step(float dt) {
    show_bar(object(), true);
    rt::ProgressBar* bar = customer_bar(object());
    if (!bar) return;
    bar->set_value(bar->value() + changing_rate * dt);
    // The test is for exactly 1, so it relies on the bar stopping there: with a dt of 0.02 it
    // grows by 0.007 a step and could otherwise pass 1 without equalling it. teksefer3 lets the
    // rest run once, though the customer stays in the volume.
    if (bar->value() != 1.0f || teksefer3) return;
    teksefer3 = true;
    if (ustdegistirmeComp)
        if (auto* outfit = ustdegistirmeComp->get_component<UstDegistirme>())
            outfit->SporcuKiyafetiGiyErkek();
    play(tranformParticle);
    if (world().service<rt::SettingsStore>().get_int(contract::keys::tutorial) == 0) {
        // The first run sends its customer to the first bench press, which the tutorial had the player buy.
        const StationRecord* bench = FamilyRecord<contract::first_run_family>::instance.get();
        const rt::Object* spot = bench ? bench->object().child(0) : nullptr;
        if (spot && bench->object().active_in_hierarchy()) {
            if (Agent) Agent->set_destination(spot->position());
            return;
        }
        // Without that bench the customer would stand dressed in the changing room for good.
    }
    if (!choose_station()) join_drink_line();
}

// True means a slot was allocated, so the caller sends the customer nowhere else. A draw without a
// family or a slot is not repeated; the caller picks the fallback.
bool ActiveBoyController::choose_station() {
    random = world().random().range_int(1, 5);
    const StationFamily* family = family_for_activity(random);
    if (!family) return false;
    const std::optional<SlotChoice> slot = allocate_slot(world(), *family);
    if (!slot) return false;
    if (Agent) Agent->set_destination(slot->spot);
    return true;
}

void ActiveBoyController::join_drink_line() {
    DrinkTargets* bar = DrinkTargets::instance.get();
    // Four places and nobody to leave them but the served head: a fifth drinker would stand in the changing
    // room, listed twice, for good. With the line full the customer gives up and leaves, without paying.
    if (!bar || bar->Drinkers.size() >= drink_places) {
        GYMexit();
        return;
    }
    // GoToDrink takes the line's length as the place, so it must run before the customer is added:
    // the first drinker gets place 0, not 1.
    GoToDrink();
    bar->Drinkers.emplace_back(&object());
    // A customer is in one line at a time: it has left the changing room's list for the bar's.
    if (auto* room = SoyunmaOdasiTransform::instance.get())
        std::erase_if(room->Giyinenler, [this](const rt::Ref<rt::Object>& c) { return c == &object(); });
}

void ActiveBoyController::DrinkSonraRandomGezme() {
    if (!choose_station()) GYMexit();
}
