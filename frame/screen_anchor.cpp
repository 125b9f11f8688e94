/*
 * Each late update projects the target's raised position onto the canvas, clamps the element's
 * centre between the margins and turns the result into an anchored position. With nothing to
 * follow, no active camera or a point off the canvas, the graphics are disabled instead.
 */
#include "frame/screen_anchor.hpp"

#include <algorithm>

#include "frame/screen_point.hpp"
#include "runtime/ui/graphic.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_service.hpp"

namespace QelTemplate {

glm::vec2 ScreenAnchor::clamp(glm::vec2 size, glm::vec2 extent, glm::vec2 seen, float margin, float top,
                              float bottom) {
    const glm::vec2 half = extent * 0.5f;
    // On a 1080 x 1920 canvas, a 200 x 100 element with margins 20, 330 and 20 may centre from
    // (120, 380) to (960, 1850).
    const glm::vec2 lo(margin + half.x, top + half.y);
    const glm::vec2 hi = size - glm::vec2(margin, bottom) - half;
    // An element wider than the room it has stays centred in it.
    return {lo.x <= hi.x ? std::clamp(seen.x, lo.x, hi.x) : size.x * 0.5f,
            lo.y <= hi.y ? std::clamp(seen.y, lo.y, hi.y) : (top + size.y - bottom) * 0.5f};
}

void ScreenAnchor::show(bool on) {
    shown_ = on;
    // Only the graphics are switched, not the object, so late_update() keeps running and can show
    // them again.
    for (auto* g : object().get_components_in_children<rt::Graphic>(true)) g->set_enabled(on);
}

void ScreenAnchor::late_update() {
    auto* rect = get_component<rt::RectTransform>();
    const rt::Camera* camera = active_camera(world());
    if (!target || !target->active_in_hierarchy() || !camera || !rect) return show(false);
    const glm::vec2 size = world().service<rt::UiService>().canvas_size();
    const ScreenPoint p = canvas_point(world(), *camera, target->position() + glm::vec3(0.0f, lift, 0.0f));
    // Out of view the edge pointer leads there; the hint waits until the place is on screen.
    if (p.behind || p.at.x < 0 || p.at.y < 0 || p.at.x > size.x || p.at.y > size.y) return show(false);
    const glm::vec2 extent = rect->rect_size() * glm::vec2(rect->scale());
    const glm::vec2 at =
        clamp(size, extent, p.at + glm::vec2(offset.x, -offset.y), margin, top_margin, bottom_margin);
    // From a top-left origin with y down to the canvas centre with y up: on 1080 x 1920, (540,
    // 380) becomes (0, 580).
    rect->set_anchored_position({at.x - size.x * 0.5f, size.y * 0.5f - at.y});
    show(true);
}

}  // namespace QelTemplate
