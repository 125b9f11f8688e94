/*
 * Turns boxes and circles into the floor quads and obstacle outlines that the navigation surface
 * is built from. Boxes are moved to world space corner by corner; an obstacle's corners are then
 * flattened to (x, z) and wrapped by convex_hull(). Outlines come out counter-clockwise, and
 * grow_outline() relies on that order to tell outside from inside.
 */
#include "runtime/nav/nav_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

glm::vec3 to_world_point(const glm::mat4& m, glm::vec3 p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

// Positive when o, a, b turn left, zero when they lie on a line: (0,0), (1,0), (1,1) gives 1.
float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

void NavGeometry::add_floor_box(const glm::mat4& to_world, glm::vec3 center, glm::vec3 size) {
    const glm::vec3 h = glm::abs(size) * 0.5f;
    const float top = center.y + h.y;
    WalkableQuad q;
    q.corners = {to_world_point(to_world, {center.x - h.x, top, center.z - h.z}),
                 to_world_point(to_world, {center.x - h.x, top, center.z + h.z}),
                 to_world_point(to_world, {center.x + h.x, top, center.z + h.z}),
                 to_world_point(to_world, {center.x + h.x, top, center.z - h.z})};
    floors.push_back(q);
}

void NavGeometry::add_obstacle_box(const glm::mat4& to_world, glm::vec3 center, glm::vec3 size) {
    const glm::vec3 h = glm::abs(size) * 0.5f;
    std::vector<glm::vec2> points;
    // The bits of i choose the signs: i = 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        const glm::vec3 w = to_world_point(to_world, corner);
        points.emplace_back(w.x, w.z);
    }
    ObstacleFootprint f{convex_hull(std::move(points))};
    // A box that is flat when seen from above leaves fewer than three hull points and blocks
    // nothing.
    if (f.outline.size() >= 3) obstacles.push_back(std::move(f));
}

void NavGeometry::add_obstacle_circle(glm::vec2 center_xz, float radius) {
    // Written as a negation so that NaN is turned away along with zero and negative radii.
    if (!(radius > 0)) return;
    constexpr int sides = 12;
    const float pi = 3.14159265358979f;
    // The polygon's edges touch the circle, so it never lets a corner of the circle through.
    const float corner_radius = radius / std::cos(pi / sides);
    ObstacleFootprint f;
    for (int i = 0; i < sides; ++i) {
        const float a = 2 * pi * (static_cast<float>(i) + 0.5f) / sides;
        f.outline.push_back(center_xz + corner_radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    obstacles.push_back(std::move(f));
}

std::vector<glm::vec2> convex_hull(std::vector<glm::vec2> p) {
    // Sorting by x, then y, puts equal points side by side for unique() and makes the first and
    // last points certain hull corners, where the two chains meet.
    std::sort(p.begin(), p.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    std::vector<glm::vec2> hull(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {  // lower chain
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 1e-9f) --k;
        hull[k++] = p[i];
    }
    // `lower` protects the finished lower chain: its last point is the start of the upper one and
    // must not be popped.
    for (std::size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {  // upper chain
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 1e-9f) --k;
        hull[k++] = p[i - 1];
    }
    // The upper chain ends by adding the first point again, so the last entry is cut off.
    hull.resize(k - 1);
    return hull;
}

std::vector<glm::vec2> grow_outline(const std::vector<glm::vec2>& outline, float distance) {
    const std::size_t n = outline.size();
    if (n < 3 || distance <= 0) return outline;
    // Each corner moves along the sum of its two edge normals, scaled so both edges move by `distance`.
    auto normal = [&](std::size_t i) {
        const glm::vec2 e = outline[(i + 1) % n] - outline[i];
        const float len = glm::length(e);
        // The right-hand side of an edge is outside in a counter-clockwise outline: edge (1,0)
        // gives normal (0,-1). A zero-length edge has no direction and gives zero.
        return len > 0 ? glm::vec2(e.y, -e.x) / len : glm::vec2(0.0f);
    };
    std::vector<glm::vec2> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = normal((i + n - 1) % n), b = normal(i);
        glm::vec2 m = a + b;
        // Dividing by the dot product lengthens the move at corners: normals (-1,0) and (0,-1)
        // with distance 0.5 shift the corner by (-0.5,-0.5), and both edges by 0.5.
        const float d = glm::dot(m, b);
        m = d > 1e-4f ? m / d : b;  // degenerate corner: fall back to the edge's own normal
        out[i] = outline[i] + m * distance;
    }
    return out;
}

}  // namespace rt
