// The walker's arrival at a station and the handoff to the station's training model.
#include "customers/active_boy_controller.hpp"

// Entry points that the walker's stay step and delayed calls name; they do nothing yet.
void ActiveBoyController::arrival_step(rt::Collider&) {}
void ActiveBoyController::handoff(const StationFamily&, int) {}
