// A headless autoplay that fails (the game logs an error, a rule breaks) keeps a replay that ends at the
// failing frame and says where it is; the replay plays back to that frame. A run that fails nothing
// leaves no replay behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>

#include "app/entry/autoplay_runner.hpp"
#include "app/replay/replay_file.hpp"
#include "app/replay/replay_session.hpp"
#include "app/setup/options.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

namespace fs = std::filesystem;

std::size_t replays_in(const fs::path& dir) {
    std::size_t n = 0;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir)) n += entry.path().extension() == ".replay";
    return n;
}

// The temporary folder is the test's own while it lives.
class OwnTemporaryFolder {
  public:
    explicit OwnTemporaryFolder(const fs::path& dir) {
        if (const char* was = std::getenv("TMPDIR")) before_ = was;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~OwnTemporaryFolder() {
        if (before_)
            setenv("TMPDIR", before_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

  private:
    std::optional<std::string> before_;
};

struct FailingRun {
    const char* what;
    bool broken_content;    // the coin prefab cannot be built: the game logs an error when it pays out
    long long rule_breaks;  // a frame from which the test's own rule breaks; 0: never
    bool report;            // with a report folder (the replay goes there), else the temporary folder
    double seconds;
};

void PrintTo(const FailingRun& run, std::ostream* out) {
    *out << run.what;
}

class AutoplayFailure : public ::testing::TestWithParam<FailingRun> {};

TEST_P(AutoplayFailure, KeepsAReplayThatPlaysToTheFailingFrame) {
    const FailingRun& c = GetParam();
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const fs::path temp = dir.path() / "tmp";
    fs::create_directories(temp);
    OwnTemporaryFolder own_temp(temp);

    gymfloor::Options options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 2;
    options.seconds = c.seconds;
    options.store_path = (dir.path() / "store.db").string();
    if (c.report) options.report_dir = (dir.path() / "report").string();
    if (c.broken_content) {
        const char* content = std::getenv("GYMFLOOR_CONTENT");
        ASSERT_TRUE(content) << "the tests run with GYMFLOOR_CONTENT set";
        const fs::path copy = dir.path() / "content";
        fs::copy(content, copy, fs::copy_options::recursive);
        std::ofstream(copy / "prefabs" / "MiniMoney.json")
            << R"({"object": {"name": "MiniMoney", "components": [{"type": "NoSuchComponent"}]}})";
        options.content_dir = copy.string();
    }
    gymfloor::FrameRules rules;
    if (c.rule_breaks > 0)
        rules = [&](const gymfloor::StateSnapshot& state, const std::vector<gymfloor::FiredEvent>&) {
            std::vector<gymfloor::Violation> broken;
            if (state.frame >= c.rule_breaks)
                broken.push_back({state.frame, state.time, "forced", -1, "the test's"});
            return broken;
        };

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int status = gymfloor::run_autoplay_headless(options, rules);
    testing::internal::GetCapturedStdout();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << said;

    const fs::path folder = c.report ? fs::path(options.report_dir) : temp;
    ASSERT_EQ(replays_in(folder), 1u) << said;
    fs::path kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".replay") kept = entry.path();
    EXPECT_NE(said.find("gymfloor --replay " + kept.string()), std::string::npos) << said;
    if (c.rule_breaks > 0) {
        EXPECT_NE(said.find("BROKEN"), std::string::npos) << said;
    }

    std::string error;
    const auto replay = gymfloor::replay::read_replay(kept.string(), error);
    ASSERT_TRUE(replay) << error;
    EXPECT_TRUE(replay->ended);
    const auto frames = static_cast<long long>(replay->frames.size());
    EXPECT_LT(frames, static_cast<long long>(c.seconds * 60))
        << "it ends where the run failed, not at its end";
    if (c.rule_breaks > 0) {
        EXPECT_EQ(frames, c.rule_breaks);
    }
    EXPECT_NE(said.find("failed at frame " + std::to_string(frames)), std::string::npos) << said;
    ASSERT_FALSE(replay->checkpoints.empty());
    EXPECT_EQ(replay->checkpoints.back().frame, frames) << "the failing frame's state is written down";

    // Played back (on the same content), it reaches that frame's state; a logged error comes back in the
    // very frame the replay ends with.
    gymfloor::Options play;
    play.headless = true;
    play.replay = kept.string();
    play.content_dir = options.content_dir;
    int start_status = 0;
    auto playback = gymfloor::replay::Playback::start(play, start_status);
    ASSERT_TRUE(playback) << start_status;
    long long played = 0;
    int errors_before_last = 0;
    while (!playback->done()) {
        errors_before_last = playback->world().log().error_count();
        playback->step();
        ++played;
    }
    EXPECT_EQ(played, frames);
    if (c.broken_content) {
        EXPECT_EQ(errors_before_last, 0);
        EXPECT_GT(playback->world().log().error_count(), 0);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(playback->finish(), 0);
    testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AutoplayFailure,
    ::testing::Values(FailingRun{"an error logged, kept beside the report", true, 0, true, 50},
                      FailingRun{"a rule broken, kept in the temporary folder", false, 600, false, 20}),
    [](const testing::TestParamInfo<FailingRun>& info) {
        return info.index == 0 ? "LoggedError" : "BrokenRule";
    });

// A run that fails nothing leaves no replay, neither beside its report nor in the temporary folder.
TEST(AutoplayFailure, ARunThatKeepsEveryRuleLeavesNoReplay) {
    testing_support::TempDir dir;
    const fs::path temp = dir.path() / "tmp";
    fs::create_directories(temp);
    OwnTemporaryFolder own_temp(temp);
    for (bool report : {true, false}) {
        SCOPED_TRACE(report ? "with a report" : "without one");
        gymfloor::Options options;
        options.headless = true;
        options.autoplay = true;
        options.seed = 2;
        options.seconds = 15;
        options.store_path = (dir.path() / (report ? "a.db" : "b.db")).string();
        if (report) options.report_dir = (dir.path() / "report").string();
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int status = gymfloor::run_autoplay_headless(options);
        testing::internal::GetCapturedStdout();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(said.find("--replay"), std::string::npos) << said;
        EXPECT_EQ(replays_in(dir.path() / "report"), 0u);
        EXPECT_EQ(replays_in(temp), 0u);
    }
}

}  // namespace
