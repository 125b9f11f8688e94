/*
 * Defines the treadmill record's shared instance and registers it on awake.
 */
#include "stations/kosu_bandi_reach.hpp"

#include "frame/singleton.hpp"

rt::Ref<KosuBandiReach> KosuBandiReach::instance;

void KosuBandiReach::awake() {
    QelTemplate::register_scene_singleton(*this);
}
