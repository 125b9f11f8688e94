// How the navigation surface is built: voxel sizes and the agent the surface is shaped for. Every agent
// walks the same surface, so its radius is the clearance kept from walls, obstacles and floor edges.
#pragma once

namespace rt {

struct NavSettings {
    float cell_size = 0.12f;   // horizontal voxel size (m)
    float cell_height = 0.1f;  // vertical voxel size (m)
    float agent_radius = 0.35f;
    float agent_height = 2.0f;
    float agent_max_climb = 0.4f;  // steps up to this height join floors of different heights
    float max_slope_degrees = 45.0f;
};

}  // namespace rt
