// The sessions in tests/replays were played by hand in the window; each replays headless to the state it
// was recorded with, checkpoint after checkpoint and at its last frame. A change of behaviour moves one
// of them: re-record it (tests/replays/README.md) in the same commit and say why there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/replay/replay_file.hpp"
#include "app/replay/replay_session.hpp"
#include "app/setup/options.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = "tests/replays";  // tests run from the source folder

std::vector<std::string> recorded_sessions() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kFolder, ec))
        if (entry.path().extension() == ".replay") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RecordedSession : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedSession, ReplaysToItsRecordedEndState) {
    const fs::path file = kFolder / (GetParam() + ".replay");
    std::string error;
    const auto r = gymfloor::replay::read_replay(file.string(), error);
    ASSERT_TRUE(r) << error;
    // A whole session, with its end state written down and played by a person (pointer presses, not the
    // autoplayer's stick).
    ASSERT_TRUE(r->ended) << file << " was cut short: re-record it";
    ASSERT_FALSE(r->checkpoints.empty());
    EXPECT_EQ(r->checkpoints.back().frame, static_cast<std::int64_t>(r->frames.size()))
        << "the last checkpoint is the end state";
    std::size_t presses = 0;
    for (const auto& f : r->frames)
        for (const auto& e : f.inputs)
            if (e.kind == rt::InputEvent::Kind::PointerDown) ++presses;
    EXPECT_GT(presses, 5u) << file << " holds no played session";

    gymfloor::Options options;
    options.headless = true;
    options.replay = file.string();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = gymfloor::replay::run_replay(options);
    const std::string said = testing::internal::GetCapturedStdout();
    const std::string complained = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << complained;
    EXPECT_NE(said.find(std::to_string(r->frames.size()) + " frames"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(TestsReplays, RecordedSession, ::testing::ValuesIn(recorded_sessions()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// An empty or missing folder would pass the sessions above by having none.
TEST(RecordedSessions, TheFolderHoldsTheSessionsPlayedByHand) {
    const auto names = recorded_sessions();
    for (const char* name : {"first-run-tutorial", "mid-game-drinks-and-help", "restart-mid-purchase"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << name << " is missing from " << kFolder;
}

}  // namespace
