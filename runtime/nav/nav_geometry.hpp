// What the navigation surface is built from, in world space: the walkable floor (the top faces of boxes)
// and the footprints of obstacles on the floor (convex outlines in x, z). Obstacles block the floor under
// them whatever their height, as colliders do in the floor-plane physics.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

struct WalkableQuad {
    std::array<glm::vec3, 4> corners;  // the box's top face, in order around it
};

struct ObstacleFootprint {
    std::vector<glm::vec2> outline;  // convex, counter-clockwise in (x, z), no repeated end point
};

struct NavGeometry {
    std::vector<WalkableQuad> floors;
    std::vector<ObstacleFootprint> obstacles;

    // A box given in the local space of `to_world`: its top face is walkable.
    void add_floor_box(const glm::mat4& to_world, glm::vec3 center, glm::vec3 size);
    // A box obstacle: the outline of its eight corners seen from above, so a tilted box blocks its shadow.
    void add_obstacle_box(const glm::mat4& to_world, glm::vec3 center, glm::vec3 size);
    // A round obstacle (sphere, upright capsule): a polygon that contains the circle.
    void add_obstacle_circle(glm::vec2 center_xz, float radius);
};

// The convex hull of points in (x, z), counter-clockwise; fewer than three distinct points give what is left.
std::vector<glm::vec2> convex_hull(std::vector<glm::vec2> points);
// Moves every edge of a convex counter-clockwise outline outward by `distance`.
std::vector<glm::vec2> grow_outline(const std::vector<glm::vec2>& outline, float distance);

}  // namespace rt
