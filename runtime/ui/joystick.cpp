/*
 * Turns pointer, override or keyboard input into a stick vector. Pointer callbacks only store
 * positions, y down; raw() picks a source and yields radii, y up, and shape() is applied whenever
 * value() or knob_center() is read.
 */
#include "runtime/ui/joystick.hpp"

#include <cmath>

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_service.hpp"

namespace rt {

namespace {

// tan(22.5 degrees): an axis snaps to 0 while the stick points within 22.5 degrees of the other axis.
constexpr float kSnapSlope = 0.41421356f;

float snap_axis(float along, float across) {
    if (along == 0.0f || std::abs(along) < kSnapSlope * std::abs(across)) return 0.0f;
    return along > 0.0f ? 1.0f : -1.0f;
}

}  // namespace

glm::vec2 Joystick::shape(glm::vec2 raw, float dead_zone, bool snap_x, bool snap_y) {
    if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) return glm::vec2(0.0f);
    const float length = glm::length(raw);
    if (length == 0.0f || length <= dead_zone) return glm::vec2(0.0f);
    // Only longer vectors are scaled: (3, 4) becomes (0.6, 0.8), while (0.3, 0.4) stays.
    glm::vec2 v = length > 1.0f ? raw / length : raw;
    // Both axes test against this copy. For (0.5, 0.3), y passes 0.207 and snaps to 1; against the
    // snapped x of 1 it would read 0.
    const glm::vec2 unsnapped = v;
    if (snap_x) v.x = snap_axis(unsnapped.x, unsnapped.y);
    if (snap_y) v.y = snap_axis(unsnapped.y, unsnapped.x);
    return v;
}

glm::vec2 Joystick::raw() const {
    if (override_) return *override_;
    if (const auto* ui = world().find_service<UiService>(); ui && ui->stick_override())
        return *ui->stick_override();
    if (held_) {
        const glm::vec2 d = pointer_ - base_;
        return radius > 0.0f ? glm::vec2(d.x, -d.y) / radius : glm::vec2(0.0f);
    }
    return world().input().keyboard_stick();
}

glm::vec2 Joystick::value() const {
    if (!is_active_and_enabled()) return glm::vec2(0.0f);
    return shape(raw(), dead_zone, snap_x, snap_y);
}

glm::vec2 Joystick::area_center() const {
    return bounds_of(world_corners_of(object())).center();
}

glm::vec2 Joystick::base_center() const {
    return held_ && mode == JoystickMode::Floating ? base_ : area_center();
}

glm::vec2 Joystick::knob_center() const {
    glm::vec2 offset(0.0f);
    // Snapping is off here, so the knob follows the pointer smoothly even when value() jumps
    // between directions.
    if (is_active_and_enabled()) offset = shape(raw(), dead_zone, false, false) * radius * handle_range;
    return base_center() + glm::vec2(offset.x, -offset.y);
}

void Joystick::on_pointer_down(const PointerEventData& e) {
    held_ = true;
    for (std::size_t i = 0; i < object().child_count(); ++i)
        if (Object* c = object().child(i); c && c->active_self()) {
            // Only children that were active are recorded, so release() does not show one that was
            // already hidden.
            hidden_.emplace_back(c);
            c->set_active(false);
        }
    // Taken once per press; later drags move only pointer_.
    base_ = mode == JoystickMode::Floating ? e.press_position : area_center();
    pointer_ = e.position;
}

void Joystick::release() {
    held_ = false;
    for (auto& c : hidden_)
        if (c) c->set_active(true);
    hidden_.clear();
}

}  // namespace rt
