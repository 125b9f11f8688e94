// Points from the screen's edge toward a world target that lies off screen, so a target beyond the view can
// still be found. The target is the first of `targets` that is shown or, with `from` set, the shown one
// nearest to `from` (and then the pointer stays hidden while any shown target is on screen: one in view
// needs no pointer). Hidden while the target is on screen or none is shown. It sits on a UI image anchored
// at the canvas centre; at rotation 0 the image points up.
// Content: "EdgePointer" {targets: ["@id", ...], margin: canvas units kept from the edges, top_margin: kept
// from the top edge (below the HUD; default margin), lift: metres above a target's position to aim at,
// from: "@id", banner: "@id" (an object shown while any target is shown, on screen or not)}.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "frame/screen_point.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

namespace QelTemplate {

class EdgePointer : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> targets;
    float margin = 110.0f;
    float top_margin = -1.0f;  // below 0: margin
    float lift = 0.0f;
    rt::Ref<rt::Object> from;
    rt::Ref<rt::Object> banner;

    void late_update() override;
    void on_disable() override;
    // Shown and pointing this frame.
    bool pointing() const { return pointing_; }
    // The target chosen this frame, on screen or not; null while none is shown.
    rt::Object* target() const { return target_.get(); }

    // Where on a canvas of `size` (origin top left) the pointer stands for a target seen at `seen` (canvas
    // units, or the direction away from the view's centre when the target is behind the camera), and the
    // image's rotation in degrees; nothing when the target is in view, `margin` inside the screen's edges.
    // The pointer keeps `margin` from the sides and the bottom and `top` from the top.
    struct Placement {
        glm::vec2 offset;  // from the canvas centre, y up
        float degrees;
    };
    static std::optional<Placement> place(glm::vec2 size, glm::vec2 seen, bool behind, float margin,
                                          float top = -1.0f);

  private:
    ScreenPoint seen(const rt::Camera& camera, const rt::Object& target) const;
    rt::Object* choose() const;
    void show(bool on);
    bool pointing_ = false;
    rt::Ref<rt::Object> target_;
};

}  // namespace QelTemplate
