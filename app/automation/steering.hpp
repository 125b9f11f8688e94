// Steering the avatar with the joystick along the navigation surface, for the automation's walk: the
// stick points at the next corner of the path, so the avatar goes round equipment.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/world.hpp"

namespace gymfloor {

// The joystick value (H, V) that moves an avatar at `from` toward `to`. Joystick right moves toward -x and
// up toward -z. Zero when already there.
glm::vec2 stick_toward(rt::World& world, glm::vec3 from, glm::vec3 to);

}  // namespace gymfloor
