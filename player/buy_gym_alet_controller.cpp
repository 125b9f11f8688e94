#include "player/buy_gym_alet_controller.hpp"

#include "frame/singleton.hpp"
#include "stations/station_families.hpp"

rt::Ref<BuyGymAletController> BuyGymAletController::instance;

std::vector<rt::Ref<rt::Object>>& BuyGymAletController::zones(const StationFamily& family) {
    std::vector<rt::Ref<rt::Object>>* lists[] = {&BUYkosubantlari, &BUYbisikletler, &BUYbenchpressler,
                                                 &BUYdumbeller};
    return *lists[family_index(family)];
}

void BuyGymAletController::awake() {
    QelTemplate::register_scene_singleton(*this);
}
