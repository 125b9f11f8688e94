// A collider's shape on the floor plane (x, z): a rotated box or a circle, plus the height range it covers.
// Colliders compute theirs from the object's transform; the physics world builds Box2D shapes from them and
// the navigation build reads the static ones as obstacles.
#pragma once

#include <glm/glm.hpp>

namespace rt {

struct Footprint {
    enum class Shape { Box, Circle };

    Shape shape = Shape::Box;
    glm::vec2 center{0.0f};        // world (x, z)
    glm::vec2 half_extents{0.0f};  // box only: along its own x and z axes
    // Box only, radians: the box's own x axis points along (cos angle, sin angle) in (x, z).
    float angle = 0.0f;
    float radius = 0.0f;  // circle only
    float bottom = 0.0f;  // world y range covered
    float top = 0.0f;

    bool contains(glm::vec2 xz) const;
    // False when a degenerate transform left a NaN or infinity in it.
    bool finite() const;
    // Axis-aligned bound: (min x, min z, max x, max z).
    glm::vec4 bounds() const;
    // Same shape within `tolerance` (used to tell when a Box2D shape must be rebuilt).
    bool near(const Footprint& other, float tolerance) const;
    // The same shape with every side moved outward by `distance` (inward when negative, down to nothing): a
    // box's half extents, a circle's radius.
    Footprint grown(float distance) const;
    // This footprint seen from a frame at `origin` turned by `frame_angle` (both in world (x, z)).
    Footprint relative_to(glm::vec2 origin, float frame_angle) const;
    // The reverse: this footprint, given in a frame at `origin` turned by `frame_angle`, in world terms.
    Footprint placed_in(glm::vec2 origin, float frame_angle) const;
};

// Whether two footprints share a point on the floor; touching counts, as in contains(). Exact to float
// precision: trigger overlaps use it rather than Box2D's test, which counts a skin around every polygon.
bool overlaps(const Footprint& a, const Footprint& b);

// The floor-plane angle of a rotation's x axis, as Footprint::angle measures it (only the turn about y
// counts).
float floor_angle(const glm::mat4& local_to_world);

}  // namespace rt
