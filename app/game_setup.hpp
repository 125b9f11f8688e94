// Setting up a world for the game: every folder's types registered, content and store in place.
#pragma once

#include <memory>

#include "app/cli.hpp"
#include "runtime/core/world.hpp"

namespace gymfloor {

// Adds every component type of the runtime and the game to the registry (idempotent).
void register_all_types();

// A world with the content folder and build list of the options, seeded; no scene loaded yet.
std::unique_ptr<rt::World> make_world(const Options& options);

// Runs the mode the options ask for; returns the process exit status.
int run_game(const Options& options);

}  // namespace gymfloor
