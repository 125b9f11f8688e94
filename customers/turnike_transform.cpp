/*
 * Announces the queue points' parent as a scene singleton on waking.
 */
#include "customers/turnike_transform.hpp"

#include "frame/singleton.hpp"

rt::Ref<TurnikeTransform> TurnikeTransform::instance;

void TurnikeTransform::awake() {
    QelTemplate::register_scene_singleton(*this);
}
