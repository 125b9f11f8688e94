// Registers the render types content files use: Camera, DirectionalLight, AmbientLight.
#pragma once

#include "runtime/reflect/registry.hpp"

namespace rt {
void register_render_types(Registry& registry);
}
