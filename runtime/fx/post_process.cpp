/*
 * Changes an effect's setting only where the profile already holds that effect, so a setter never
 * adds one.
 */
#include "runtime/fx/post_process.hpp"

namespace rt {

bool PostProcessProfile::set_focus_distance(float v) {
    if (!depth_of_field) return false;
    depth_of_field->focus_distance = v;
    return true;
}

bool PostProcessProfile::set_vignette_intensity(float v) {
    if (!vignette) return false;
    vignette->intensity = v;
    return true;
}

}  // namespace rt
