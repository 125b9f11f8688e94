/*
 * Keeps isFull in step with the trigger, reacting only to colliders tagged Customer.
 */
#include "stations/dolu_controller.hpp"

#include "frame/contract.hpp"
#include "frame/singleton.hpp"
#include "runtime/core/object.hpp"
#include "runtime/physics/collider.hpp"

rt::Ref<DoluController> DoluController::instance;

void DoluController::awake() {
    QelTemplate::register_scene_singleton(*this);
}

void DoluController::on_trigger_stay(rt::Collider& other) {
    // Set again on each stay, so when one of two customers leaves, the other's next stay restores
    // the flag.
    if (other.object().compare_tag(QelTemplate::contract::tags::Customer)) isFull = true;
}

void DoluController::on_trigger_exit(rt::Collider& other) {
    if (other.object().compare_tag(QelTemplate::contract::tags::Customer)) isFull = false;
}
