#include "customers/drink_targets.hpp"

#include "frame/singleton.hpp"

rt::Ref<DrinkTargets> DrinkTargets::instance;

void DrinkTargets::awake() {
    QelTemplate::register_scene_singleton(*this);
}
