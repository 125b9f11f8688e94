/*
 * Writes focus distance or vignette intensity into a volume's profile; the camera overloads pass
 * the value on to the volume on the camera's object.
 */
#include "frame/post_process_utils.hpp"

#include "runtime/core/object.hpp"

namespace QelUtils::PostProcess {

void PostProcessUtils::SetDepthOfField(rt::PostProcessVolume& ppv, float val) {
    ppv.profile().set_focus_distance(val);
}

void PostProcessUtils::SetVignette(rt::PostProcessVolume& ppv, float val) {
    ppv.profile().set_vignette_intensity(val);
}

void PostProcessUtils::SetDepthOfField(rt::Camera& cam, float val) {
    // Without a volume the call does nothing and does not tell the caller.
    if (auto* ppv = cam.get_component<rt::PostProcessVolume>()) SetDepthOfField(*ppv, val);
}

void PostProcessUtils::SetVignette(rt::Camera& cam, float val) {
    if (auto* ppv = cam.get_component<rt::PostProcessVolume>()) SetVignette(*ppv, val);
}

}  // namespace QelUtils::PostProcess
