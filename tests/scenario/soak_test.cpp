// The short soak: a game-minute of autoplay in each gym setup with the conservation rules checked after
// every frame (make soak runs the same for game-hours). A run that fails leaves a replay of itself that
// ends at the failing frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/replay/replay_file.hpp"
#include "app/replay/replay_session.hpp"
#include "app/soak/soak.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

namespace fs = std::filesystem;

std::size_t replays_in(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) n += entry.path().extension() == ".replay";
    return n;
}

TEST(Soak, AGameMinuteOfEachSetupKeepsEveryRule) {
    testing_support::TempDir dir;
    for (const auto& setup : gymfloor::soak_setups()) {
        const auto result = gymfloor::run_soak(setup, 11, 60, dir.path().string());
        EXPECT_TRUE(result.ok()) << result.summary();
        EXPECT_GT(result.figures.admitted, 0) << result.summary();
        EXPECT_TRUE(result.replay.empty()) << result.summary();
    }
    EXPECT_EQ(replays_in(dir.path()), 0u) << "a run that kept every rule leaves no replay behind";
}

TEST(Soak, AFailedRunLeavesAReplayThatPlaysToTheFailingFrame) {
    testing_support::TempDir dir;
    // The gym without the bartender's zone: the playback has to hide the zone as the soak did.
    gymfloor::SoakSetup setup;
    for (const auto& s : gymfloor::soak_setups())
        if (!s.bartender_offered) setup = s;
    ASSERT_FALSE(setup.name.empty());
    constexpr long long failing_frame = 1000;
    long long frame = 0;
    const auto forced = [&](const gymfloor::StateSnapshot&, const std::vector<gymfloor::FiredEvent>&) {
        std::vector<gymfloor::Violation> broken;
        if (++frame == failing_frame)
            broken.push_back({failing_frame, 0, "forced", -1, "the test's own rule"});
        return broken;
    };
    const auto result = gymfloor::run_soak(setup, 11, 25, dir.path().string(), forced);
    ASSERT_FALSE(result.ok());
    ASSERT_FALSE(result.replay.empty()) << result.summary();
    EXPECT_NE(result.summary().find(result.replay), std::string::npos) << "the summary names the replay";

    std::string error;
    const auto r = gymfloor::replay::read_replay(result.replay, error);
    ASSERT_TRUE(r) << error;
    EXPECT_TRUE(r->ended);
    EXPECT_EQ(r->frames.size(), static_cast<std::size_t>(failing_frame));
    ASSERT_FALSE(r->checkpoints.empty());
    EXPECT_EQ(r->checkpoints.back().frame, failing_frame) << "the state of the failing frame is written down";

    // Played back, it reaches the failing frame's state exactly.
    gymfloor::Options options;
    options.headless = true;
    options.replay = result.replay;
    testing::internal::CaptureStderr();
    EXPECT_EQ(gymfloor::replay::run_replay(options), 0) << testing::internal::GetCapturedStderr();
}

}  // namespace
