// Procedural clips: poses as functions of time, so the repository needs no animation data. A clip has a
// natural length (one cycle, or the whole gesture); the state machine measures exit times against it.
#pragma once

#include <string>
#include <string_view>

#include "runtime/anim/pose.hpp"

namespace rt {

struct Clip {
    std::string_view name;
    float length;  // seconds
    bool loop;
    // `phase` runs over [0, 1) through one cycle when looping, and over [0, 1] through the gesture otherwise.
    void (*pose)(float phase, Pose& out);
};

// Characters: "idle", "walk", "run" (treadmill), "pedal" (bike, seated), "bench_press" (lying on the back;
// the scene lays the model down), "curl" (dumbbells), "cheer", "drink", "transform" (a spin), "sit".
// Props: "still", "pulse" (scale), "shake", "sign_pop" (the capacity sign).
const Clip* find_clip(std::string_view name);
// "idle, walk, ..." for error messages.
std::string clip_names();

// The pose of `clip` at `seconds` into it: a looping one wraps, another holds its last pose.
Pose sample(const Clip& clip, double seconds, bool loop);

}  // namespace rt
