/*
 * Computes layout on demand by walking from an object up to its root canvas and composing one
 * matrix per level on the way back down. Nothing is cached, so a changed anchor, pivot or
 * transform shows in the next query. The maths runs with y up; the flip to a top-left origin comes
 * last, and pointer positions are flipped back before they are tested. RectTransform's queries are
 * thin wrappers over the free functions, which also serve objects without that component.
 */
#include "runtime/ui/rect_transform.hpp"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/ui_service.hpp"

namespace rt {

namespace {

glm::vec2 canvas_size_of(const Object& o) {
    return o.world().service<UiService>().canvas_size();
}

// Rotation and scale of the object's own transform, seen on the screen plane.
glm::mat3 local_linear(const Object& o) {
    const glm::mat3 r = glm::mat3_cast(o.local_rotation());
    const glm::vec3 s = o.local_scale();
    glm::mat3 m(1.0f);
    // Dropping z projects the turned axis flat onto the screen: a 60 degree turn about y halves
    // the width.
    m[0] = glm::vec3(r[0].x, r[0].y, 0.0f) * s.x;
    m[1] = glm::vec3(r[1].x, r[1].y, 0.0f) * s.y;
    return m;
}

// The flip is its own inverse, so it serves both directions.
glm::vec2 to_top_left(glm::vec2 canvas_point, float canvas_height) {
    return {canvas_point.x, canvas_height - canvas_point.y};
}

}  // namespace

RectPlacement screen_placement(glm::vec2 size) {
    RectPlacement p;
    p.to_canvas[2] = glm::vec3(size * 0.5f, 1.0f);
    p.min = -size * 0.5f;
    p.max = size * 0.5f;
    return p;
}

RectPlacement child_placement(const RectPlacement& p, const Object& object) {
    const auto* rect = object.get_component<RectTransform>();
    if (!rect) return p;
    const glm::vec2 parent_size = p.max - p.min;
    const glm::vec2 lo = p.min + rect->anchor_min * parent_size;
    const glm::vec2 hi = p.min + rect->anchor_max * parent_size;
    // Anchors 0 and 1 in a parent 1000 wide with size -40 give a width of 960.
    const glm::vec2 size = (hi - lo) + rect->size;
    const glm::vec2 pivot_at = lo + (hi - lo) * rect->pivot + rect->anchored_position;

    glm::mat3 local = local_linear(object);
    local[2] = glm::vec3(pivot_at, 1.0f);
    RectPlacement out;
    out.to_canvas = p.to_canvas * local;
    // Measured from the pivot, so that scale and rotation turn about it: pivot 0.25 and width 100
    // span -25 to 75.
    out.min = -rect->pivot * size;
    out.max = (glm::vec2(1.0f) - rect->pivot) * size;
    return out;
}

// Recurses to the root; a canvas nested under another is laid out as an ordinary child.
RectPlacement placement_of(const Object& object) {
    const Object* parent = object.parent();
    const bool root_canvas = object.get_component<Canvas>() && (!parent || !canvas_of(*parent));
    if (!parent || root_canvas) return screen_placement(canvas_size_of(object));
    return child_placement(placement_of(*parent), object);
}

std::array<glm::vec2, 4> corners_of(const RectPlacement& p, float h) {
    auto at = [&](float x, float y) {
        return to_top_left(glm::vec2(p.to_canvas * glm::vec3(x, y, 1.0f)), h);
    };
    return {at(p.min.x, p.min.y), at(p.min.x, p.max.y), at(p.max.x, p.max.y), at(p.max.x, p.min.y)};
}

std::array<glm::vec2, 4> world_corners_of(const Object& object) {
    return corners_of(placement_of(object), canvas_size_of(object).y);
}

bool placement_contains(const RectPlacement& p, float h, glm::vec2 point) {
    // A rectangle scaled to nothing covers nothing.
    if (std::abs(glm::determinant(p.to_canvas)) < 1e-9f) return false;
    // Taking the point into local space keeps the test exact for rotated rectangles, where screen
    // bounds would be too large.
    const glm::vec2 local = glm::vec2(glm::inverse(p.to_canvas) * glm::vec3(to_top_left(point, h), 1.0f));
    const float eps = 1e-3f;
    return local.x >= p.min.x - eps && local.x <= p.max.x + eps && local.y >= p.min.y - eps &&
           local.y <= p.max.y + eps;
}

bool placement_contains(const Object& object, glm::vec2 point) {
    return placement_contains(placement_of(object), canvas_size_of(object).y, point);
}

glm::vec3 RectTransform::scale() const {
    return object().local_scale();
}
void RectTransform::set_scale(glm::vec3 s) {
    object().set_local_scale(s);
}
float RectTransform::rotation() const {
    return object().local_euler_angles().z;
}
void RectTransform::set_rotation(float degrees) {
    // The x and y angles are read back first, so a tilt survives.
    glm::vec3 e = object().local_euler_angles();
    e.z = degrees;
    object().set_local_euler_angles(e);
}

glm::vec2 RectTransform::rect_size() const {
    const RectPlacement p = placement_of(object());
    return p.max - p.min;
}

std::array<glm::vec2, 4> RectTransform::world_corners() const {
    return world_corners_of(object());
}

ScreenRect bounds_of(const std::array<glm::vec2, 4>& corners) {
    // Starting from a corner rather than zero keeps the origin out of the box.
    ScreenRect r{corners[0], corners[0]};
    for (const auto& c : corners) {
        r.min = glm::min(r.min, c);
        r.max = glm::max(r.max, c);
    }
    return r;
}

ScreenRect RectTransform::screen_rect() const {
    return bounds_of(world_corners());
}

glm::vec2 RectTransform::screen_position() const {
    const RectPlacement p = placement_of(object());
    return to_top_left(glm::vec2(p.to_canvas[2]), canvas_size_of(object()).y);
}

bool RectTransform::contains(glm::vec2 point) const {
    return placement_contains(object(), point);
}

}  // namespace rt
