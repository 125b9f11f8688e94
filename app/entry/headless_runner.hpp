// The headless run: the real game with no window, a fixed frame time and a seed; either a script drives
// it or the autoplayer plays it.
#pragma once

#include <iosfwd>

#include "app/setup/options.hpp"
#include "runtime/core/world.hpp"

namespace gymfloor {

int run_headless(const Options& options);

}  // namespace gymfloor
