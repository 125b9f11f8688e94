// Clamping to [0, 1] for the UI's fractions (alphas, fills, bar values); NaN reads as 0.
#pragma once

#include <algorithm>
#include <cmath>

namespace rt {

inline float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace rt
