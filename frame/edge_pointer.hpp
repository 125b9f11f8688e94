// Points from the screen's edge toward a world target that lies off screen: the first of `targets` that is
// shown, so a tutorial's arrow beyond the view can still be found. Hidden while that target is on screen
// or none is shown. It sits on a UI image anchored at the canvas centre; at rotation 0 the image points
// up. Content: "EdgePointer" {targets: ["@id", ...], margin: canvas units kept from the edge}.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

namespace QelTemplate {

class EdgePointer : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> targets;
    float margin = 110.0f;

    void late_update() override;
    // Shown and pointing this frame.
    bool pointing() const { return pointing_; }

    // Where on a canvas of `size` (origin top left) the pointer stands for a target seen at `seen` (canvas
    // units, or the direction away from the view's centre when the target is behind the camera), and the
    // image's rotation in degrees; nothing when the target is on screen.
    struct Placement {
        glm::vec2 offset;  // from the canvas centre, y up
        float degrees;
    };
    static std::optional<Placement> place(glm::vec2 size, glm::vec2 seen, bool behind, float margin);

  private:
    void show(bool on);
    bool pointing_ = false;
};

}  // namespace QelTemplate
