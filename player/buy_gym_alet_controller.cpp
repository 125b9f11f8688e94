#include "player/buy_gym_alet_controller.hpp"

#include "frame/singleton.hpp"
#include "stations/station_families.hpp"

rt::Ref<BuyGymAletController> BuyGymAletController::instance;

std::vector<rt::Ref<rt::Object>>& BuyGymAletController::zones(const StationFamily& family) {
    if (family.key == "treadmill") return BUYkosubantlari;
    if (family.key == "bike") return BUYbisikletler;
    if (family.key == "bench") return BUYbenchpressler;
    return BUYdumbeller;
}

void BuyGymAletController::awake() {
    QelTemplate::register_scene_singleton(*this);
}
