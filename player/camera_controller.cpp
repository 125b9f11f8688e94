/*
 * Each step closes a share of the gap: at 0.125, 8 becomes 7, and the clamp prevents overshoot.
 */
#include "player/camera_controller.hpp"

#include <algorithm>

void CameraController::fixed_update() {
    if (!target) return;
    const glm::vec3 p = object().position();
    object().set_position(p + (target->position() - p) * std::clamp(smoothedSpeed, 0.0f, 1.0f));
}
