/*
 * Defines the bench press record's shared instance and registers it on awake.
 */
#include "stations/benc_press_reach.hpp"

#include "frame/singleton.hpp"

rt::Ref<BencPressReach> BencPressReach::instance;

void BencPressReach::awake() {
    QelTemplate::register_scene_singleton(*this);
}
