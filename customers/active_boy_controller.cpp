#include "customers/active_boy_controller.hpp"

rt::Ref<ActiveBoyController> ActiveBoyController::instance;

// Entry points that content and delayed calls name; they do nothing yet.
void ActiveBoyController::geciktir() {}
void ActiveBoyController::StartTargetSelect() {}
void ActiveBoyController::sira0() {}
void ActiveBoyController::sira1() {}
void ActiveBoyController::GYMexit() {}
void ActiveBoyController::GoToSoyunmaOdasi() {}
void ActiveBoyController::GoToDrink() {}
void ActiveBoyController::drinksira1() {}
void ActiveBoyController::drinksira2() {}
void ActiveBoyController::drinksira3() {}
void ActiveBoyController::DrinkSonraRandomGezme() {}
