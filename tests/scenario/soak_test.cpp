// The short soak: a game-minute of autoplay in each gym setup with the conservation rules checked after
// every frame (make soak runs the same for game-hours).
#include <gtest/gtest.h>

#include "app/soak/soak.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

TEST(Soak, AGameMinuteOfEachSetupKeepsEveryRule) {
    testing_support::TempDir dir;
    for (const auto& setup : gymfloor::soak_setups()) {
        const auto result = gymfloor::run_soak(setup, 11, 60, dir.path().string());
        EXPECT_TRUE(result.ok()) << result.summary();
        EXPECT_GT(result.figures.admitted, 0) << result.summary();
    }
}

}  // namespace
