/*
 * Finds the camera in use and projects world points through its view and projection into canvas
 * units, with y growing downwards.
 */
#include "frame/screen_point.hpp"

#include <algorithm>

#include "runtime/render/camera.hpp"
#include "runtime/ui/ui_service.hpp"

namespace QelTemplate {

rt::Camera* active_camera(rt::World& world) {
    for (rt::Camera* c : world.enabled_components<rt::Camera>())
        if (c->is_active_and_enabled()) return c;
    return nullptr;
}

ScreenPoint canvas_point(rt::World& world, const rt::Camera& camera, glm::vec3 point) {
    auto& ui = world.service<rt::UiService>();
    const glm::vec2 screen = ui.screen_size();
    const glm::vec2 size = ui.canvas_size();
    const glm::vec4 clip = camera.projection(screen.x / screen.y) * camera.view() * glm::vec4(point, 1.0f);
    const bool behind = clip.w <= 0.0f;
    // Dividing by a negative w would flip both signs; its magnitude keeps them, and the floor of
    // 1e-4 avoids a division by zero.
    const float w = behind ? std::max(-clip.w, 1e-4f) : clip.w;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    return {{(ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y}, behind};
}

}  // namespace QelTemplate
