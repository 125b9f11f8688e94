// Game time as the frame loop sees it.
#pragma once

#include <cstdint>

namespace rt {

struct Time {
    static constexpr double fixed_step = 0.02;
    static constexpr int max_steps_per_frame = 8;  // a stall cannot spiral

    double dt = 0;             // this frame's length, or the step length inside a physics step
    double frame_dt = 0;       // this frame's length, also inside a physics step
    double time = 0;           // game clock: seconds since the world began (scaled, pauses with time_scale)
    double scene_start = 0;    // the game clock when the active scene was loaded
    std::int64_t frame = 0;    // frames since the world began
    bool in_fixed_step = false;
    double time_scale = 1.0;   // 0 pauses the game clock

    double scene_time() const { return time - scene_start; }
};

}  // namespace rt
