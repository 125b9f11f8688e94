// The window's start, in the order the player sees it: the window opens, the game loads with its
// navigation surface left to build, the title frame is drawn and shown, and only then comes what the
// title does not need (the surface, the scene's shaders). The start-up benchmark takes the same steps.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/setup/options.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/window.hpp"

namespace gymfloor {

// A game window of the options' size; null after saying on standard error why none could open.
std::unique_ptr<rt::Window> open_game_window(const Options& options, bool hidden);

// start_game (saying why on standard error when it fails), with the navigation surface left for
// finish_start(): the title frame needs none of it.
std::unique_ptr<rt::World> start_windowed_game(
    const Options& options, std::vector<std::pair<std::string, int>>* store_before_scene = nullptr);

// Once the title frame is on the screen: builds the navigation surface and the scene's pipelines, so the
// second frame draws the gym without compiling on its own time.
void finish_start(rt::World& world);

}  // namespace gymfloor
