// What the camera can see, as six inward-facing planes taken from the view-projection matrix. Passes ask
// it about a box around what they would draw and skip what lies wholly outside: the software rasteriser
// pays for every vertex and triangle it is handed, seen or not.
#pragma once

#include <array>

#include <glm/glm.hpp>

namespace rt {

class Frustum {
  public:
    Frustum() = default;  // sees everything
    explicit Frustum(const glm::mat4& view_projection);

    // False only when the axis-aligned box (centre, half extents, in the world) lies wholly outside.
    bool may_see(glm::vec3 centre, glm::vec3 half_extents) const;
    // The same for a unit cube around the origin placed by `model` (the primitives fill that cube).
    bool may_see_unit_cube(const glm::mat4& model) const;

  private:
    std::array<glm::vec4, 6> planes_{};  // xyz: normal into the frustum, w: offset
    bool everything_ = true;
};

// The world box that holds a unit cube placed by `model`: centre and half extents.
struct WorldBox {
    glm::vec3 centre, half;
};
WorldBox unit_cube_bounds(const glm::mat4& model);

}  // namespace rt
