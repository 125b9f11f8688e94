// The headless autoplay run from the command line, recording a replay when asked.
#pragma once

#include "app/setup/options.hpp"

namespace gymfloor {

// The headless autoplay: plays options.seconds, prints the summary on standard output and a progress line
// a game-minute on standard error, writes the report into options.report_dir when given. Returns the exit
// status.
int run_autoplay_headless(const Options& options);

}  // namespace gymfloor
