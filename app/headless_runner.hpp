// The headless run: the real game with no window, a fixed frame time and a seed; either a script drives
// it or the built-in demo tour plays it.
#pragma once

#include <iosfwd>

#include "app/cli.hpp"
#include "runtime/core/world.hpp"

namespace gymfloor {

int run_headless(const Options& options);

// The demo tour: presses start, walks to the purchase zones it can afford and buys, printing one line per
// game-second until `seconds` have passed.
void run_demo_tour(rt::World& world, double seconds, double frame_dt, std::ostream& out);

}  // namespace gymfloor
