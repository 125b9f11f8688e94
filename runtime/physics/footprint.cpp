/*
 * Answers point, bound, comparison and overlap questions about boxes and circles on the floor,
 * where the y of each vec2 holds world z. Tests of a point or circle against a box turn the other
 * side by minus the box's angle, so that the box becomes axis-aligned. Two boxes are compared
 * along their edge directions instead. relative_to() and placed_in() undo each other and carry a
 * shape into a frame and back out. The height range is copied along and checked by finite(), but
 * plays no part in near() or overlaps().
 */
#include "runtime/physics/footprint.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace rt {

namespace {

glm::vec2 rotate(glm::vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

bool Footprint::contains(glm::vec2 xz) const {
    if (shape == Shape::Circle) {
        const glm::vec2 d = xz - center;
        return glm::dot(d, d) <= radius * radius;
    }
    const glm::vec2 local = rotate(xz - center, -angle);
    return std::abs(local.x) <= half_extents.x && std::abs(local.y) <= half_extents.y;
}

bool Footprint::finite() const {
    // Every field counts whatever the shape, so a box with a NaN radius is not finite either.
    for (float v : {center.x, center.y, half_extents.x, half_extents.y, angle, radius, bottom, top})
        if (!std::isfinite(v)) return false;
    return true;
}

glm::vec4 Footprint::bounds() const {
    if (shape == Shape::Circle)
        return {center.x - radius, center.y - radius, center.x + radius, center.y + radius};
    const float c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
    // Each turned half extent adds its share to both axes: half extents (2, 1) at a quarter turn
    // give c = 0, s = 1 and so e = (1, 2).
    const glm::vec2 e{c * half_extents.x + s * half_extents.y, s * half_extents.x + c * half_extents.y};
    return {center.x - e.x, center.y - e.y, center.x + e.x, center.y + e.y};
}

bool Footprint::near(const Footprint& o, float tol) const {
    if (shape != o.shape) return false;
    auto close = [tol](float a, float b) { return std::abs(a - b) <= tol; };
    if (!close(center.x, o.center.x) || !close(center.y, o.center.y)) return false;
    if (shape == Shape::Circle) return close(radius, o.radius);
    if (!close(half_extents.x, o.half_extents.x) || !close(half_extents.y, o.half_extents.y)) return false;
    // A box turned by half a turn is the same box.
    const float turn = std::remainder(angle - o.angle, glm::pi<float>());
    // Angles 0 and pi leave a remainder of 0 and match. The tolerance serves as radians here and
    // as a length above.
    return std::abs(turn) <= tol;
}

Footprint Footprint::grown(float distance) const {
    Footprint r = *this;
    if (shape == Shape::Circle)
        r.radius = std::max(0.0f, radius + distance);
    else
        r.half_extents = glm::max(glm::vec2(0.0f), half_extents + distance);
    return r;
}

Footprint Footprint::relative_to(glm::vec2 origin, float frame_angle) const {
    Footprint r = *this;
    // Shift first, then turn; placed_in() turns first, then shifts. Center (3, 0) seen from origin
    // (1, 0) at a quarter turn becomes (0, -2), and placed_in() takes that back to (3, 0).
    r.center = rotate(center - origin, -frame_angle);
    r.angle = angle - frame_angle;
    return r;
}

Footprint Footprint::placed_in(glm::vec2 origin, float frame_angle) const {
    Footprint r = *this;
    r.center = origin + rotate(center, frame_angle);
    r.angle = angle + frame_angle;
    return r;
}

namespace {

bool box_meets_circle(const Footprint& box, const Footprint& circle) {
    const glm::vec2 local = rotate(circle.center - box.center, -box.angle);
    // A circle centered inside the box is its own nearest point, so d is zero and the two meet
    // whatever the radius.
    const glm::vec2 nearest = glm::clamp(local, -box.half_extents, box.half_extents);
    const glm::vec2 d = local - nearest;
    return glm::dot(d, d) <= circle.radius * circle.radius;
}

// Separating axes: two boxes are apart exactly when one of their four edge directions separates them.
bool boxes_meet(const Footprint& a, const Footprint& b) {
    const glm::vec2 axes[] = {rotate({1, 0}, a.angle), rotate({0, 1}, a.angle), rotate({1, 0}, b.angle),
                              rotate({0, 1}, b.angle)};
    const glm::vec2 d = b.center - a.center;
    // Half the length of a box's shadow on the axis. `own` points at that box's two directions:
    // the first pair in `axes` for a, the second for b.
    auto reach = [](const Footprint& f, const glm::vec2* own, glm::vec2 axis) {
        return f.half_extents.x * std::abs(glm::dot(own[0], axis)) +
               f.half_extents.y * std::abs(glm::dot(own[1], axis));
    };
    for (const glm::vec2& axis : axes)
        if (std::abs(glm::dot(d, axis)) > reach(a, axes, axis) + reach(b, axes + 2, axis)) return false;
    return true;
}

}  // namespace

bool overlaps(const Footprint& a, const Footprint& b) {
    using Shape = Footprint::Shape;
    if (a.shape == Shape::Circle && b.shape == Shape::Circle) {
        const glm::vec2 d = b.center - a.center;
        const float reach = a.radius + b.radius;
        return glm::dot(d, d) <= reach * reach;
    }
    if (a.shape == Shape::Box && b.shape == Shape::Box) return boxes_meet(a, b);
    return a.shape == Shape::Box ? box_meets_circle(a, b) : box_meets_circle(b, a);
}

float floor_angle(const glm::mat4& m) {
    const glm::vec2 x_axis{m[0].x, m[0].z};
    // Only the direction matters to atan2, so a scaled axis gives the same angle. The threshold is
    // on the squared length and keeps atan2 away from a vector that is almost zero.
    if (glm::dot(x_axis, x_axis) > 1e-12f) return std::atan2(x_axis.y, x_axis.x);
    // The x axis stands upright: the z axis lies a quarter turn past it.
    return std::atan2(-m[2].x, m[2].z);
}

}  // namespace rt
