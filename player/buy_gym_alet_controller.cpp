/*
 * Registers the zone lists as a scene singleton, which GymAletleri::rebuild reads through
 * instance.
 */
#include "player/buy_gym_alet_controller.hpp"

#include "frame/singleton.hpp"

rt::Ref<BuyGymAletController> BuyGymAletController::instance;

void BuyGymAletController::awake() {
    QelTemplate::register_scene_singleton(*this);
}
