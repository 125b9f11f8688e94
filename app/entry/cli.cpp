/*
 * Turns the command line into an exit status. run_cli parses the arguments, answers a usage error,
 * help or version itself, and hands every other request to run_game. There the modes are tried in
 * a fixed order and the first match wins: the content check, then a replay, then a headless run,
 * then the window.
 */
#include "app/entry/cli.hpp"

#include <iostream>
#include <string>
#include <vector>

#include "app/content_check/content_check.hpp"
#include "app/entry/headless_runner.hpp"
#include "app/entry/window_app.hpp"
#include "app/replay/replay_session.hpp"
#include "app/setup/game_setup.hpp"
#include "runtime/content/build_cache.hpp"

namespace gymfloor {

int run_game(const Options& options) {
    if (options.check_content) {
        auto world = make_world(options);
        return check_content(*world, std::cout);
    }
    // The navigation surface and the sounds are read back from the user's cache folder at later starts.
    rt::build_cache::set_folder(rt::build_cache::default_folder());
    if (!options.replay.empty()) return replay::run_replay(options);
    // Autoplay needs no player, so without a display it carries on headless, on a changed copy
    // because the options are const. Ordinary play still goes to run_window.
    if (options.autoplay && !options.headless && !display_present()) {
        Options headless = options;
        headless.headless = true;
        return run_headless(headless);
    }
    if (options.headless) return run_headless(options);
    return run_window(options);
}

int run_cli(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parse_options(args, error);
    if (!options) {
        std::cerr << "gymfloor: " << error << "\n"
                  << "try 'gymfloor --help'\n";
        return 2;
    }
    if (options->help) {
        std::cout << usage();
        return 0;
    }
    if (options->version) {
        std::cout << "gymfloor " << GYMFLOOR_VERSION << "\n";
        return 0;
    }
    return run_game(*options);
}

}  // namespace gymfloor
