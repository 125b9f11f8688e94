/*
 * Turns a world position pair into a joystick value, asking the navigation surface for a path on
 * every call and keeping nothing between calls.
 */
#include "app/automation/steering.hpp"

#include "runtime/nav/nav_service.hpp"
#include "runtime/nav/nav_surface.hpp"

namespace gymfloor {

namespace {
constexpr float kCornerReached = 0.3f;  // metres: a corner this close is passed
}

glm::vec2 stick_toward(rt::World& world, glm::vec3 from, glm::vec3 to) {
    glm::vec3 aim = to;
    if (const auto* nav = world.find_service<rt::NavService>(); nav && nav->surface()) {
        const auto path = nav->surface()->find_path(from, to);
        // With every corner this close, or no path, the aim stays the target itself.
        for (const auto& corner : path) {
            const glm::vec2 d(corner.x - from.x, corner.z - from.z);
            if (glm::length(d) > kCornerReached) {
                aim = corner;
                break;
            }
        }
    }
    glm::vec2 d(aim.x - from.x, aim.z - from.z);
    const float len = glm::length(d);
    // Dividing by such a length would give NaN or noise.
    if (len < 1e-4f) return glm::vec2(0);
    d /= len;
    return {-d.x, -d.y};
}

}  // namespace gymfloor
