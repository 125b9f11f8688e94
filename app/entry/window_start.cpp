/*
 * Opens the window and splits the game's start around its first frame, so slow work does not delay
 * the title. start_windowed_game asks for the navigation build to be put off, and finish_start
 * must follow to complete it.
 */
#include "app/entry/window_start.hpp"

#include <iostream>

#include "app/setup/game_setup.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/render/render_service.hpp"

namespace gymfloor {

std::unique_ptr<rt::Window> open_game_window(const Options& options, bool hidden) {
    rt::WindowOptions w;
    w.width = options.window_w;
    w.height = options.window_h;
    w.hidden = hidden;
    // Nobody watches a hidden window, so its swaps need not wait for the display.
    w.vsync = !hidden;
    try {
        return std::make_unique<rt::Window>(w);
    } catch (const rt::PlatformError& e) {
        // Only a PlatformError becomes a null window; other exceptions reach the caller.
        std::cerr << "gymfloor: cannot open a window (" << e.what() << "); run with --headless instead\n";
        return nullptr;
    }
}

std::unique_ptr<rt::World> start_windowed_game(const Options& options,
                                               std::vector<std::pair<std::string, int>>* store_before_scene) {
    return start_game_or_report(options, store_before_scene, [](rt::World& world) {
        world.service<rt::NavService>().build_after_load(true);
    });
}

void finish_start(rt::World& world) {
    world.service<rt::NavService>().finish_build();
    world.service<rt::RenderService>().prepare_scene();
}

}  // namespace gymfloor
