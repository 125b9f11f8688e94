/*
 * Sets the same orientation every late step, overriding turns made earlier.
 */
#include "player/look_at.hpp"

#include "runtime/core/object.hpp"

void LookAt::late_update() {
    object().set_euler_angles(glm::vec3(0.0f, 180.0f, 0.0f));
}
