/*
 * Adds three types to a registry under string names, tying each field name to a member pointer;
 * the strings are independent of the C++ names, so renaming a member need not change them.
 */
#include "runtime/render/render_registration.hpp"

#include "runtime/render/camera.hpp"

namespace rt {

void register_render_types(Registry& reg) {
    reg.add<Camera>("Camera")
        .field("fov", &Camera::fov)
        .field("near", &Camera::near)
        .field("far", &Camera::far)
        .field("background", &Camera::background);
    reg.add<DirectionalLight>("DirectionalLight")
        .field("color", &DirectionalLight::color)
        .field("intensity", &DirectionalLight::intensity);
    reg.add<AmbientLight>("AmbientLight")
        .field("color", &AmbientLight::color)
        .field("intensity", &AmbientLight::intensity);
}

}  // namespace rt
