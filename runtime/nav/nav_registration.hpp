// Registers the navigation types content files use: NavAgent, NavWalkable.
#pragma once

#include "runtime/reflect/registry.hpp"

namespace rt {
void register_nav_types(Registry& registry);
}
