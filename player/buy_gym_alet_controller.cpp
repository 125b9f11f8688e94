#include "player/buy_gym_alet_controller.hpp"

rt::Ref<BuyGymAletController> BuyGymAletController::instance;
