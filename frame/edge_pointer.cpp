#include "frame/edge_pointer.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/core/world.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_service.hpp"

namespace QelTemplate {

std::optional<EdgePointer::Placement> EdgePointer::place(glm::vec2 size, glm::vec2 seen, bool behind,
                                                         float margin) {
    const glm::vec2 centre = size * 0.5f;
    const glm::vec2 inner = glm::max(centre - glm::vec2(margin), glm::vec2(1.0f));
    glm::vec2 d = seen - centre;  // y down
    if (behind) d = -d;
    if (!behind && std::abs(d.x) <= inner.x && std::abs(d.y) <= inner.y) return std::nullopt;
    if (d == glm::vec2(0.0f)) d = {0.0f, 1.0f};
    // Onto the rectangle `inner` along the line from the centre.
    const float t = std::min(d.x != 0.0f ? inner.x / std::abs(d.x) : INFINITY,
                             d.y != 0.0f ? inner.y / std::abs(d.y) : INFINITY);
    const glm::vec2 up(d.x, -d.y);  // y up
    return Placement{up * t, glm::degrees(std::atan2(-up.x, up.y))};
}

void EdgePointer::show(bool on) {
    pointing_ = on;
    if (auto* image = get_component<rt::Image>()) image->set_enabled(on);
}

void EdgePointer::late_update() {
    rt::Object* target = nullptr;
    for (auto& t : targets)
        if (t && t->active_in_hierarchy()) {
            target = t.get();
            break;
        }
    rt::Camera* camera = nullptr;
    for (rt::Camera* c : world().find_components<rt::Camera>())
        if (c->is_active_and_enabled()) {
            camera = c;
            break;
        }
    auto* rect = get_component<rt::RectTransform>();
    if (!target || !camera || !rect) return show(false);

    auto& ui = world().service<rt::UiService>();
    const glm::vec2 screen = ui.screen_size();
    const glm::vec2 size = ui.canvas_size();
    const glm::vec4 clip =
        camera->projection(screen.x / screen.y) * camera->view() * glm::vec4(target->position(), 1.0f);
    const bool behind = clip.w <= 0.0f;
    const float w = behind ? std::max(-clip.w, 1e-4f) : clip.w;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    const glm::vec2 seen((ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y);
    const auto placement = place(size, seen, behind, margin);
    if (!placement) return show(false);
    rect->set_anchored_position(placement->offset);
    rect->set_rotation(placement->degrees);
    show(true);
}

}  // namespace QelTemplate
