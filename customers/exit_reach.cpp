/*
 * Announces the exit point as a scene singleton on waking.
 */
#include "customers/exit_reach.hpp"

#include "frame/singleton.hpp"

rt::Ref<ExitReach> ExitReach::instance;

void ExitReach::awake() {
    QelTemplate::register_scene_singleton(*this);
}
