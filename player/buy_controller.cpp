#include "player/buy_controller.hpp"

// Entry points that content and delayed calls name; they do nothing yet.
void buyController::Geciktir() {}
