// The gymfloor command line: parses the options and runs the game in the mode they ask for.
#pragma once

#include "app/setup/options.hpp"

namespace gymfloor {

// Runs the mode the options ask for (the check, a replay, headless, the window); the process exit status.
int run_game(const Options& options);

int run_cli(int argc, char** argv);

}  // namespace gymfloor
