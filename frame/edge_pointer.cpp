/*
 * Each late update picks one target, finds where it appears on the canvas and either hides the
 * pointer or moves and turns it at the edge. The geometry lives in a static function free of scene
 * state, which serves both to place the pointer and to test whether another target is in view.
 */
#include "frame/edge_pointer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/screen_point.hpp"
#include "runtime/core/world.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_service.hpp"

namespace QelTemplate {

// With size (1000, 2000), margin 110 and no top, a target seen at (1500, 1000) gives d = (1000, 0)
// and t = (890 - 500) / 1000 = 0.39, so the offset is (390, 0) and the rotation -90 degrees,
// pointing right.
std::optional<EdgePointer::Placement> EdgePointer::place(glm::vec2 size, glm::vec2 seen, bool behind,
                                                         float margin, float top) {
    if (top < 0.0f) top = margin;
    const glm::vec2 centre = size * 0.5f;
    // In view: inside the screen by `margin`. The area the pointer keeps to has its top edge lower, clear of
    // the HUD. Both in canvas units with y down, never less than a point around the centre.
    const glm::vec2 lo = glm::min(glm::vec2(margin, top), centre - glm::vec2(1.0f));
    const glm::vec2 hi = glm::max(size - glm::vec2(margin), centre + glm::vec2(1.0f));
    const float view_top = std::min(margin, lo.y);
    glm::vec2 d = seen - centre;  // y down
    if (behind) d = -d;
    // Uses view_top, not lo.y: with margin 110 and top 300, a target at y = 200 still counts as in
    // view.
    if (!behind && seen.x >= lo.x && seen.x <= hi.x && seen.y >= view_top && seen.y <= hi.y)
        return std::nullopt;
    // Only a target behind the camera gets here with a zero offset; pointing down avoids
    // multiplying zero by infinity below.
    if (d == glm::vec2(0.0f)) d = {0.0f, 1.0f};
    // Onto the edge of that area along the line from the centre.
    auto reach = [](float d, float lo, float hi, float c) {
        // A line parallel to this pair of edges never meets them, so the other axis decides.
        if (d == 0.0f) return INFINITY;
        return ((d > 0.0f ? hi : lo) - c) / d;
    };
    const float t = std::min(reach(d.x, lo.x, hi.x, centre.x), reach(d.y, lo.y, hi.y, centre.y));
    const glm::vec2 up(d.x, -d.y);  // y up
    return Placement{up * t, glm::degrees(std::atan2(-up.x, up.y))};
}

ScreenPoint EdgePointer::seen(const rt::Camera& camera, const rt::Object& target) const {
    return canvas_point(world(), camera, target.position() + glm::vec3(0.0f, lift, 0.0f));
}

rt::Object* EdgePointer::choose() const {
    rt::Object* best = nullptr;
    float best_distance = std::numeric_limits<float>::infinity();
    for (auto& t : targets) {
        if (!t || !t->active_in_hierarchy()) continue;
        if (!from) return t.get();
        const glm::vec3 d = t->position() - from->position();
        // Height is ignored, and squared distances suffice for comparing. On a tie the earlier
        // target in the list wins.
        const float distance = glm::dot(glm::vec2(d.x, d.z), glm::vec2(d.x, d.z));
        if (distance < best_distance) {
            best_distance = distance;
            best = t.get();
        }
    }
    return best;
}

void EdgePointer::show(bool on) {
    pointing_ = on;
    if (auto* image = get_component<rt::Image>()) image->set_enabled(on);
}

void EdgePointer::on_disable() {
    target_ = nullptr;
    pointing_ = false;
}

void EdgePointer::late_update() {
    rt::Object* target = choose();
    // Target and banner are settled before the early returns, so both are right even when the
    // pointer is hidden.
    target_ = target;
    if (banner && banner->active_self() != (target != nullptr)) banner->set_active(target != nullptr);
    auto* rect = get_component<rt::RectTransform>();
    const rt::Camera* camera = active_camera(world());
    if (!target || !camera || !rect) return show(false);

    const glm::vec2 size = world().service<rt::UiService>().canvas_size();
    const ScreenPoint at = seen(*camera, *target);
    auto placement = place(size, at.at, at.behind, margin, top_margin);
    // With a choice of targets, one in view is enough.
    if (placement && from)
        for (auto& t : targets)
            if (t && t->active_in_hierarchy() && t.get() != target) {
                const ScreenPoint other = seen(*camera, *t);
                if (!place(size, other.at, other.behind, margin, top_margin)) {
                    placement.reset();
                    break;
                }
            }
    if (!placement) return show(false);
    rect->set_anchored_position(placement->offset);
    rect->set_rotation(placement->degrees);
    show(true);
}

}  // namespace QelTemplate
