// The headless autoplay run from the command line, recording a replay when asked.
#pragma once

#include "app/autoplay/conservation.hpp"
#include "app/setup/options.hpp"

namespace gymfloor {

// The headless autoplay: plays options.seconds, prints the summary on standard output and a progress line
// a game-minute on standard error, writes the report into options.report_dir when given. It checks the
// conservation rules (and `more_rules`) as often as the autoplayer looks and the game's log after every
// frame: a run that breaks a rule or logs an error fails, keeping its replay up to that frame (the
// --record file, else failure.replay in the report folder, else one in the temporary folder) and saying
// where. Returns the exit status.
int run_autoplay_headless(const Options& options, const FrameRules& more_rules = {});

}  // namespace gymfloor
