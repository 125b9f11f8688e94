// The on-screen joystick. Its rectangle is the area that takes presses (put it behind the buttons that
// share that area: the topmost press target wins). Floating: the base appears where a press starts and the
// knob follows the pointer; fixed: the base stays at the area's centre. The value is the knob's offset in
// base radii (y up), at most 1 long; inside the dead zone (a fraction of the radius) it reads 0; a snapped
// axis reads -1, 0 or 1 by eight directions. The knob travels handle_range radii at full push.
//
// Sources, first present wins: set_override on this joystick, UiService::set_stick_override (automation),
// a pointer holding the joystick, the keyboard stick (rt::Input::keyboard_stick). All go through the same
// dead zone, length limit and snapping.
// The joystick's child objects (a resting ring drawn in content) hide while a pointer holds it, so one
// ring shows at a time: the resting one, or the one under the finger.
// Content: "Joystick" {mode: "floating"|"fixed", dead_zone, handle_range, snap_x, snap_y, radius, color}.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/ref.hpp"
#include "runtime/ui/graphic.hpp"
#include "runtime/ui/pointer.hpp"

namespace rt {

enum class JoystickMode { Floating, Fixed };

class Joystick : public Graphic, public PointerHandler {
  public:
    JoystickMode mode = JoystickMode::Floating;
    float dead_zone = 0.1f;
    float handle_range = 1.0f;
    bool snap_x = false;
    bool snap_y = false;
    float radius = 150.0f;  // of the base, canvas units

    float horizontal() const { return value().x; }
    float vertical() const { return value().y; }
    glm::vec2 value() const;

    void set_override(float h, float v) { override_ = glm::vec2(h, v); }
    void clear_override() { override_.reset(); }

    // A pointer is holding the joystick.
    bool held() const { return held_; }
    // What the renderer draws: the base and the knob, while visible (fixed: always; floating: while held).
    bool visible() const { return mode == JoystickMode::Fixed || held_; }
    bool draws() const override { return visible(); }
    glm::vec2 base_center() const;  // canvas units, origin top left
    glm::vec2 knob_center() const;

    // The shaping every source goes through, from a raw offset in radii (y up).
    static glm::vec2 shape(glm::vec2 raw, float dead_zone, bool snap_x, bool snap_y);

    void on_pointer_down(const PointerEventData& e) override;
    void on_pointer_drag(const PointerEventData& e) override { pointer_ = e.position; }
    void on_pointer_up(const PointerEventData&) override { release(); }
    void on_disable() override { release(); }

  private:
    void release();
    glm::vec2 raw() const;
    std::vector<Ref<Object>> hidden_;  // children hidden while held
    glm::vec2 area_center() const;

    std::optional<glm::vec2> override_;
    bool held_ = false;
    glm::vec2 base_{0.0f};  // where the held base is, origin top left
    glm::vec2 pointer_{0.0f};
};

}  // namespace rt
