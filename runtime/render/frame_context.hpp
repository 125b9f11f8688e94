// What every pass needs to know about the frame being drawn.
#pragma once

#include <glm/glm.hpp>

#include "runtime/render/frustum.hpp"

namespace rt {

class World;
class Object;

struct FrameContext {
    World* world = nullptr;
    Object* camera = nullptr;
    int width = 0, height = 0;  // pixels
    glm::mat4 view{1.0f}, projection{1.0f}, view_projection{1.0f};
    glm::vec3 camera_position{0.0f};
    glm::vec3 camera_right{1, 0, 0}, camera_up{0, 1, 0}, camera_forward{0, 0, 1};
    Frustum frustum;            // of view_projection
    int* draw_calls = nullptr;  // every glDraw* adds one
    void count_draw() const {
        if (draw_calls) ++*draw_calls;
    }
};

}  // namespace rt
