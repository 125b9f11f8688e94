/*
 * Defines the dumbbell record's shared instance and registers it on awake.
 */
#include "stations/dumbell_reach.hpp"

#include "frame/singleton.hpp"

rt::Ref<DumbellReach> DumbellReach::instance;

void DumbellReach::awake() {
    QelTemplate::register_scene_singleton(*this);
}
