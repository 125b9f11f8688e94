/*
 * Announces the changing room as a scene singleton when its component wakes.
 */
#include "customers/soyunma_odasi_transform.hpp"

#include "frame/singleton.hpp"

rt::Ref<SoyunmaOdasiTransform> SoyunmaOdasiTransform::instance;

void SoyunmaOdasiTransform::awake() {
    QelTemplate::register_scene_singleton(*this);
}
