// Reads the navigation geometry out of the scene: NavWalkable floors and static colliders as obstacles.
#pragma once

#include "runtime/nav/nav_geometry.hpp"

namespace rt {

class World;

NavGeometry gather_nav_geometry(const World& world);

}  // namespace rt
