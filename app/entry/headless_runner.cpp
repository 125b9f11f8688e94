#include "app/entry/headless_runner.hpp"

#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/automation/automation.hpp"
#include "app/automation/state_snapshot.hpp"
#include "app/entry/autoplay_runner.hpp"
#include "app/setup/game_setup.hpp"
#include "runtime/content/file_io.hpp"
#include "runtime/render/render_service.hpp"
#include "runtime/ui/ui_service.hpp"

namespace gymfloor {

int run_headless(const Options& options) {
    // Without a script the game plays itself.
    if (options.script.empty()) {
        Options autoplay = options;
        autoplay.autoplay = true;
        if (options.autoplay && !options.seconds_given) autoplay.seconds = 2700;
        return run_autoplay_headless(autoplay);
    }
    // The script is opened before the game starts, so a bad path touches no store.
    // Read whole and bounded: a device (/dev/zero), a FIFO or a file without end is refused here.
    std::istringstream in;
    if (options.script != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(options.script, ec)) {
            std::cerr << "gymfloor: --script: '" << options.script << "' is a folder, not a script file\n";
            return 2;
        }
        rt::FileText read = rt::read_regular_file(options.script, rt::kMaxScriptFileBytes);
        if (!read.error.empty()) {
            std::cerr << "gymfloor: --script: " << read.error << "\n";
            return 2;
        }
        in.str(std::move(read.text));
    }
    auto world = start_game_or_report(options);
    if (!world) return 1;
    track_customers(*world);
    // The screen is the window's size, as in the window, so the UI and what follows the camera are laid out
    // for the pictures taken (a 9:16 window gives the 1080 x 1920 canvas the commands are written for).
    world->service<rt::UiService>().set_screen_size(glm::vec2(options.window_w, options.window_h));
    Automation automation(*world, options);
    // Pictures come from a hidden GL context, which needs a display; without one the command says why.
    automation.screenshot = [&world, &options](const std::string& file, std::string& error) {
        error = world->service<rt::RenderService>().render_to_png(file, options.window_w, options.window_h);
        return error.empty();
    };
    if (options.script == "-")
        return automation.run_script(std::cin, std::cout, options.strict, "standard input");
    return automation.run_script(in, std::cout, options.strict, options.script);
}

}  // namespace gymfloor
