#include "player/player_controller.hpp"

// Entry points that content and delayed calls name; they do nothing yet.
void PlayerController::DrinkSonrasiGezmeGecikme() {}
void PlayerController::HadiHadi() {}
