// Checks Detour tile data that comes from outside (the build cache) before Detour is given it: Detour trusts
// every count, offset and index in a tile, so a forged one would have it read and write out of bounds.
#pragma once

#include <cstddef>
#include <string>

namespace rt {

// What the tile must be: the bounds and agent it was built for.
struct NavTileExpected {
    float bmin[3], bmax[3];
    float cell_size;
    float walkable_height, walkable_radius, walkable_climb;
};

// Empty when `data` is a single tile Detour can take as it stands (every count fits the size, every index
// points inside its array, every number finite, a ground polygon mesh with no off-mesh links) and that was
// built for `expected`; else what is wrong.
std::string nav_tile_problem(const unsigned char* data, std::size_t size, const NavTileExpected& expected);

}  // namespace rt
