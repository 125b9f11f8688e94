/*
 * Recomputes the wanted position from the offset saved at waking, so clamping never accumulates.
 */
#include "player/view_bounds.hpp"

void ViewBounds::awake() {
    offset_ = object().local_position();
}

void ViewBounds::update() {
    const rt::Object* rig = object().parent();
    const glm::vec3 wanted = rig ? rig->transform_point(offset_) : offset_;
    object().set_position(glm::clamp(wanted, min, max));
}
