// The real gym, started headless as the game starts it, on a store file of the test's own that holds the
// keys a test gives before the scene loads.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/setup/options.hpp"
#include "app/setup/game_setup.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"

namespace testing_support {

using StoredKeys = std::vector<std::pair<std::string, int>>;

// Null, with the reason as a test failure, when the game does not start.
inline std::unique_ptr<rt::World> start_real_gym(gymfloor::Options& options, const std::filesystem::path& store,
                                                 unsigned seed, const StoredKeys& stored = {}) {
    options.headless = true;
    options.seed = seed;
    options.store_path = store.string();
    if (!stored.empty()) {
        rt::SettingsStore before;
        before.open(options.store_path);
        for (const auto& [key, value] : stored) before.set_int(key, value);
    }
    std::string error;
    auto world = gymfloor::start_game(options, error);
    EXPECT_TRUE(world) << error;
    return world;
}

}  // namespace testing_support
