/*
 * Runs the game without a window at a fixed frame time, either through the demo tour or under a
 * script read from a file or standard input. A failed start returns 1 and an unreadable script 2;
 * otherwise the log or the script run decides the status.
 */
#include "app/headless_runner.hpp"

#include <fstream>
#include <iostream>

#include "app/automation.hpp"
#include "app/game_setup.hpp"
#include "app/state_dump.hpp"
#include "runtime/render/render_service.hpp"

namespace gymfloor {

int run_headless(const Options& options) {
    auto world = start_game_or_report(options);
    if (!world) return 1;
    track_customers(*world);
    const double frame_dt = 1.0 / options.fps;
    if (options.script.empty()) {
        std::cout << "gymfloor: headless demo for " << options.seconds << " s (seed " << options.seed
                  << ")\n";
        run_demo_tour(*world, options.seconds, frame_dt, std::cout);
        // The tour returns no verdict, so the run counts as failed when the game logged an error.
        return world->log().error_count() == 0 ? 0 : 1;
    }
    // The callback below holds references to `world` and `options`; both outlive `automation`,
    // which is destroyed first.
    Automation automation(*world, options);
    // Pictures come from a hidden GL context, which needs a display; without one the command says why.
    automation.screenshot = [&world, &options](const std::string& file, std::string& error) {
        // An empty string from render_to_png means success, so `error` is overwritten on each
        // call.
        error = world->service<rt::RenderService>().render_to_png(file, options.window_w, options.window_h);
        return error.empty();
    };
    if (options.script == "-") return automation.run_script(std::cin, std::cout, options.strict);
    std::ifstream in(options.script);
    if (!in) {
        std::cerr << "gymfloor: --script: cannot read '" << options.script << "'\n";
        return 2;
    }
    return automation.run_script(in, std::cout, options.strict);
}

}  // namespace gymfloor
