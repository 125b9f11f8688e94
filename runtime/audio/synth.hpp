// The synthesiser: renders a recipe into samples. Noise is seeded per tone, so a clip is the same in every
// run.
#pragma once

#include <vector>

#include "runtime/audio/recipe.hpp"

namespace rt {

// Exactly round(recipe.duration() * sample_rate) samples. A mix louder than full scale is scaled down to fit.
std::vector<float> synthesise(const Recipe& recipe, int sample_rate);
// The same samples, read back from the build cache when this recipe was synthesised before (in this process
// or, with a cache folder, at an earlier start).
std::vector<float> synthesise_cached(const Recipe& recipe, int sample_rate);

}  // namespace rt
