/*
 * Turns the joystick into velocity, facing and animation, and passes trigger contacts on to the
 * service actions. Each update moves the avatar first and then runs the automatic drink service,
 * except on the one frame where the avatar comes to rest. teksefer records that the resting state
 * is already applied, so it is set once per stop.
 */
#include "player/player_controller.hpp"

#include "frame/contract.hpp"
#include "frame/require.hpp"
#include "frame/singleton.hpp"
#include "player/biriken_para_script.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/tween/tween_service.hpp"
#include "runtime/ui/joystick.hpp"
#include "stations/station_families.hpp"

namespace contract = QelTemplate::contract;

namespace {
constexpr double turn_seconds = 0.1;
}

rt::Ref<PlayerController> PlayerController::instance;

void PlayerController::awake() {
    QelTemplate::register_scene_singleton(*this);
    // Registered under the base type as well, so that code knowing only journey::StationHelp can
    // reach the avatar.
    QelTemplate::register_scene_singleton<journey::StationHelp>(*this);
}

void PlayerController::start() {
    // movement_step uses both components without a null test, so the avatar's object must carry an
    // Animator and a Rigidbody.
    anim = get_component<rt::Animator>();
    rb = get_component<rt::Rigidbody>();
}

glm::vec2 PlayerController::stick() const {
    using QelTemplate::require;
    const rt::Joystick& control =
        require(require(joystick, "PlayerController.joystick").get_component<rt::Joystick>(), "the Joystick");
    return control.value();
}

void PlayerController::update() {
    if (!movement_step()) return;
    automatic_drink_service();
}

bool PlayerController::movement_step() {
    const glm::vec2 hv = stick();
    // The stick's y becomes world z, and both velocity and facing use -d: a stick at (1, 0) with
    // speed 6 gives a velocity of -6 along x.
    const glm::vec3 d(hv.x, 0.0f, hv.y);
    if (glm::length(d) > 0.0f) {
        teksefer = false;
        for (const StationFamily& family : kStationFamilies) anim->set_bool(family.cheer_trigger, false);
        anim->set_bool(contract::anim::Walk, true);
        anim->set_bool(contract::anim::Idle, false);
        rb->is_kinematic = false;
        // Not normalised: a snapped diagonal moves sqrt(2) times faster than a straight push.
        rb->velocity = glm::vec3(-d.x * speed, 0.0f, -d.z * speed);
        // A fresh turn every moving frame; earlier ones are left to run.
        world()
            .service<rt::TweenService>()
            .look_at(object(), object().position() - d, turn_seconds)
            .ease(rt::Ease::Linear);
        return true;
    }
    // Already at rest: returning true lets the automatic drink service go on while the avatar
    // stands still.
    if (teksefer) return true;
    teksefer = true;
    anim->set_bool(contract::anim::Idle, true);
    anim->set_bool(contract::anim::Walk, false);
    rb->is_kinematic = true;
    // A resting body holds still: the velocity of the last moving frame must not carry a kinematic body on.
    rb->velocity = glm::vec3(0.0f);
    return false;
}

void PlayerController::on_trigger_stay(rt::Collider& other) {
    // All three are called for each volume, and each turns away names that are not its own.
    manual_drink_service(other);
    collect_at_desk(other);
    offer_help(other);
}

void PlayerController::collect_at_desk(rt::Collider& volume) {
    if (volume.object().name != contract::volumes::Kasa) return;
    // The bill count is read from the registered instance, while the collecting is done by the
    // component on the touched volume.
    const birikenParaScript* desk = birikenParaScript::instance.get();
    if (!desk || desk->parasayisi < 1) return;
    if (auto* here = volume.object().get_component<birikenParaScript>()) here->paralariTopla();
}

