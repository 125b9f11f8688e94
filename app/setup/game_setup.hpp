// Setting up a world for the game: every folder's types registered, content and store in place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/setup/options.hpp"
#include "runtime/core/world.hpp"

namespace gymfloor {

// Adds every component type of the runtime and the game to the registry (idempotent).
void register_all_types();

// A world with the content folder of the options, seeded, with an in-memory store; no scene loaded.
std::unique_ptr<rt::World> make_world(const Options& options);

// Sets up a world's services before its first scene loads.
using BeforeScene = std::function<void(rt::World&)>;

// make_world, then the store file of the options (or the user's), then the first scene. On failure returns
// null and says why in `error`; saved data is never touched by a failure.
// `store_before_scene`, when given, receives what the store held before the scene loaded (for a replay).
std::unique_ptr<rt::World> start_game(const Options& options, std::string& error,
                                      std::vector<std::pair<std::string, int>>* store_before_scene = nullptr,
                                      const BeforeScene& before_scene = {});

// start_game, saying on standard error why it failed.
std::unique_ptr<rt::World> start_game_or_report(
    const Options& options, std::vector<std::pair<std::string, int>>* store_before_scene = nullptr,
    const BeforeScene& before_scene = {});

// Whether a window could open: $DISPLAY or $WAYLAND_DISPLAY is set.
bool display_present();

}  // namespace gymfloor
