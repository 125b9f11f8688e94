/*
 * Has the world destroy the hint's own object when a collider tagged as the player enters.
 */
#include "customers/tutorial_hint.hpp"

#include "frame/contract.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"

void Tutorial2::on_trigger_enter(rt::Collider& other) {
    if (other.object().compare_tag(QelTemplate::contract::tags::Player)) world().destroy(object());
}
