// Registers the effect types content files use: MeshRenderer, SkinnedMeshRenderer, ParticleEffect,
// PostProcessVolume.
#pragma once

#include "runtime/reflect/registry.hpp"

namespace rt {
void register_fx_types(Registry& registry);
}
