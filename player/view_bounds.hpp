// Keeps a viewpoint that rides on a trailing rig inside world bounds. Where the rig follows the player up
// to a wall, the view stops at the bound instead of framing the grass beyond it, and the player walks on
// up the picture; the rig itself still trails the player.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class ViewBounds : public rt::Component {
  public:
    glm::vec3 min{-1e6f};  // world bounds of the viewpoint's position
    glm::vec3 max{1e6f};

    void awake() override;
    // Every frame, before the camera's late step approaches the view.
    void update() override;

  private:
    glm::vec3 offset_{0.0f};  // the viewpoint's place on its rig, as the scene sets it
};
