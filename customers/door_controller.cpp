#include "customers/door_controller.hpp"

#include "frame/contract.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/tween/tween_service.hpp"

namespace contract = QelTemplate::contract;

namespace {

// The move started last takes precedence; stopping the earlier one keeps a stay from piling up moves.
void slide(rt::World& world, const rt::Ref<rt::Object>& leaf, rt::Tween& move, float x) {
    if (!leaf) return;
    move.kill(false);
    move = world.service<rt::TweenService>().move_local_axis(*leaf, rt::Axis::X, x,
                                                             DoorController::move_seconds);
}

}  // namespace

bool DoorController::opens_for_player_here() const {
    // Read at every test: the hall may be bought while the player stands in the doorway.
    return object().name == contract::doors::GymDoor2 &&
           world().service<rt::SettingsStore>().get_int(contract::keys::Salon) == 1;
}

void DoorController::open() {
    isOpen = true;
    doorcontrol();
}

void DoorController::on_trigger_enter(rt::Collider& other) {
    const rt::Object& body = other.object();
    if (body.compare_tag(contract::tags::Customer)) open();
    if (body.compare_tag(contract::tags::Player) && opens_for_player_here()) open();
}

// Doors count nobody: whoever is still inside reopens a door that someone else's leaving shut.
void DoorController::on_trigger_stay(rt::Collider& other) {
    const rt::Object& body = other.object();
    if (body.compare_tag(contract::tags::Customer)) open();
    if (body.compare_tag(contract::tags::Player) && opens_for_player_here()) open();
    if (body.compare_tag(contract::tags::Player) && object().name == contract::doors::GymDoor) open();
}

void DoorController::on_trigger_exit(rt::Collider& other) {
    const rt::Object& body = other.object();
    if (!body.compare_tag(contract::tags::Customer) && !body.compare_tag(contract::tags::Player)) return;
    isOpen = false;
    doorcontrol();
}

void DoorController::doorcontrol() {
    slide(world(), kapi1, move1, isOpen ? kapi1_open : kapi1_shut);
    slide(world(), kapi2, move2, isOpen ? kapi2_open : kapi2_shut);
}
