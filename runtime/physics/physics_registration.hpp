// Registers the physics types content files use: BoxCollider, SphereCollider, CapsuleCollider, Rigidbody.
#pragma once

#include "runtime/reflect/registry.hpp"

namespace rt {
void register_physics_types(Registry& registry);
}
