// Marks walkable floor for the navigation surface: the top face of a box in the object's local space
// (rotated and scaled with the object). Changes after the surface is built take effect at rebuild().
//
// Content: "NavWalkable" {center, size}
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"

namespace rt {

class NavWalkable : public Component {
  public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f, 0.0f, 1.0f};

    void on_enable() override;
};

}  // namespace rt
