// A bar showing a value in [0, 1]; every set clamps. On a canvas it fills its rectangle from the left;
// elsewhere it is a world-space bar of world_size (scene units) at its object's position, facing the camera.
// Content: "ProgressBar" {value, fill_color, back_color, world_size}.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/unit_interval.hpp"

namespace rt {

class ProgressBar : public Component {
  public:
    Color fill_color{0.3f, 0.85f, 0.35f, 1.0f};
    Color back_color{0.1f, 0.1f, 0.1f, 0.8f};
    glm::vec2 world_size{1.0f, 0.15f};

    float value() const { return value_; }
    void set_value(float v) { value_ = clamp01(v); }

    // Whether it lies under a canvas (else it is drawn in the world).
    bool screen_space() const;
    // On a canvas: the filled part of the rectangle (origin top left), ignoring rotation.
    ScreenRect fill_rect() const;

  private:
    float value_ = 0.0f;
};

}  // namespace rt
