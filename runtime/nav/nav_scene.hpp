// Reads the navigation geometry out of the scene: NavWalkable floors and static colliders as obstacles.
#pragma once

#include <vector>

#include "runtime/nav/nav_geometry.hpp"

namespace rt {

class World;
class Object;

NavGeometry gather_nav_geometry(const World& world);
// The same for trees as they will stand once attached (a tool reading a scene the loader built and did not
// attach): an object counts while it and its ancestors are active.
NavGeometry gather_nav_geometry(const std::vector<const Object*>& roots);

}  // namespace rt
