/*
 * Defines the exercise bike record's shared instance and registers it on awake.
 */
#include "stations/bisiklet_reach.hpp"

#include "frame/singleton.hpp"

rt::Ref<BisikletReach> BisikletReach::instance;

void BisikletReach::awake() {
    QelTemplate::register_scene_singleton(*this);
}
