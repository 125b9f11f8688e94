// The store has no component types; the register function exists so every folder is set up alike.
#pragma once

#include "runtime/reflect/registry.hpp"

namespace rt {
void register_store_types(Registry& registry);
}
