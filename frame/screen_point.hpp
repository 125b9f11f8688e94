// Where the game camera shows a world point on the canvas, for screen elements that follow things in the
// world (edge pointers, hints over a zone).
#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "runtime/core/world.hpp"

namespace rt {
class Camera;
}

namespace QelTemplate {

struct ScreenPoint {
    glm::vec2
        at;  // canvas units, origin top left; for a point behind the camera, mirrored through the centre
    bool behind;
};

// The first active camera, or null.
rt::Camera* active_camera(rt::World& world);
// The point as `camera` shows it on the canvas at the present screen size.
ScreenPoint canvas_point(rt::World& world, const rt::Camera& camera, glm::vec3 point);

}  // namespace QelTemplate
