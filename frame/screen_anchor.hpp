// Holds a screen element over a world target at a fixed size, kept whole on the screen and below the HUD,
// so a hint stays readable and beside what it names in any view (a label in the world grows and shrinks
// with the camera and runs off the edges in the close view). Its graphics hide while the target is not
// shown or lies outside the view. It sits on a UI element anchored at the canvas centre.
// Content: "ScreenAnchor" {target: "@id", lift: metres above the target's position, offset: canvas units
// from that point (y up), margin: canvas units kept from the sides, top_margin and bottom_margin: kept from
// the top and the bottom (clear of the HUD and of the buttons there)}.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

namespace QelTemplate {

class ScreenAnchor : public rt::Component {
  public:
    rt::Ref<rt::Object> target;
    float lift = 0.0f;
    glm::vec2 offset{0.0f};
    float margin = 20.0f;
    float top_margin = 330.0f;
    float bottom_margin = 20.0f;

    void late_update() override;
    // Shown this frame.
    bool shown() const { return shown_; }

    // Where an element of `extent` (canvas units) stands for a point seen at `seen` on a canvas of `size`:
    // its centre, clamped so the whole element stays inside the margins.
    static glm::vec2 clamp(glm::vec2 size, glm::vec2 extent, glm::vec2 seen, float margin, float top,
                           float bottom);

  private:
    void show(bool on);
    bool shown_ = false;
};

}  // namespace QelTemplate
