// Replays: a session recorded as it is played plays back to the same state, frame by frame; a recording
// that parts from the game says where; a replay cut short by a kill plays up to its last frame.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <string>

#include "app/autoplay/autoplay.hpp"
#include "app/replay/replay_file.hpp"
#include "app/replay/replay_session.hpp"
#include "app/setup/options.hpp"
#include "tests/support/real_gym.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using gymfloor::replay::Replay;

class Replays : public ::testing::Test {
  protected:
    // Plays `seconds` of autoplay at `fps` on a store holding `stored`, recording it; the end state's
    // checkpoint is returned.
    gymfloor::replay::Checkpoint record(const fs::path& file, double seconds, double fps,
                                        const testing_support::StoredKeys& stored = {}) {
        gymfloor::Options options;
        options.autoplay = true;
        gymfloor::replay::StoreKeys before;
        auto world = testing_support::start_real_gym(options, dir.path() / "recorded.db", 5, stored);
        EXPECT_TRUE(world);
        if (!world) return {};
        // What the store held before the scene loaded: the keys the test wrote.
        for (const auto& [k, v] : stored) before.emplace_back(k, v);
        gymfloor::replay::Recorder recorder;
        std::string error;
        EXPECT_TRUE(recorder.begin(*world, file.string(), 5, before, error)) << error;
        gymfloor::AutoplaySession session(*world);
        gymfloor::autoplay_for(*world, session, seconds, fps, [&] { recorder.after_frame(1.0 / fps); });
        recorder.end();
        return gymfloor::replay::checkpoint_of(*world, world->time().frame);
    }
    int replay(const fs::path& file, long long until = 0) {
        gymfloor::Options options;
        options.headless = true;
        options.replay = file.string();
        options.until = until;
        return gymfloor::replay::run_replay(options);
    }
    // Writes `r` back plain, as the browser writes it (reading takes both), a frame a line.
    static void write_plain(const Replay& r, const fs::path& to) {
        std::ofstream out(to);
        out << "gymfloor-replay " << gymfloor::replay::kFormatVersion << "\nbuild " << r.build << "\nseed "
            << r.seed << "\n";
        for (const auto& [k, v] : r.store) out << "store " << k << " " << v << "\n";
        out << "fields";
        for (const auto& f : r.fields) out << " " << f;
        out << "\n";
        for (const auto& h : r.hidden) out << "hide " << h << "\n";
        double dt = -1;
        for (const auto& f : r.frames) {
            if (f.dt != dt) out << "dt " << std::setprecision(17) << f.dt << "\n";
            dt = f.dt;
            for (const auto& e : f.inputs)
                out << "e " << static_cast<char>(e.kind) << " " << std::setprecision(9) << e.value.x << " "
                    << e.value.y << (e.name.empty() ? "" : " " + e.name) << "\n";
            out << "f 1\n";
        }
        for (const auto& c : r.checkpoints) {
            out << "h " << c.frame << " " << std::hex << c.state;
            for (auto h : c.fields) out << " " << h;
            out << std::dec << "\n";
        }
        out << "end " << r.frames.size() << "\n";
    }
    testing_support::TempDir dir;
};

TEST_F(Replays, AnAutoplayedSessionReplaysHeadlessToTheSameStateAtEveryCheckpoint) {
    const fs::path file = dir.path() / "session.replay";
    record(file, 90, 60,
           {{"tutorial", 1}, {"tutorial-sample", 1}, {"Money", 1500}, {"AlinanDolapSayisi", 1}});
    std::string error;
    const auto r = gymfloor::replay::read_replay(file.string(), error);
    ASSERT_TRUE(r) << error;
    EXPECT_TRUE(r->ended);
    EXPECT_EQ(r->frames.size(), 90u * 60u);
    EXPECT_GE(r->checkpoints.size(), 90u * 60u / gymfloor::replay::kCheckEvery);
    std::size_t inputs = 0;
    for (const auto& f : r->frames) inputs += f.inputs.size();
    EXPECT_GT(inputs, 100u) << "the autoplayer's taps and stick were not taken down";
    EXPECT_EQ(replay(file), 0);
}

TEST_F(Replays, ALostInputMakesThePlaybackPartAtTheFirstCheckpointAfterIt) {
    const fs::path file = dir.path() / "session.replay";
    record(file, 30, 60, {{"tutorial", 1}, {"tutorial-sample", 1}, {"Money", 1500}});
    // Drop the stick lines of one second (frames 600 to 660) from the recording: the avatar walks
    // otherwise from there on.
    std::string error;
    auto r = gymfloor::replay::read_replay(file.string(), error);
    ASSERT_TRUE(r) << error;
    for (std::size_t i = 600; i < 660; ++i) r->frames[i].inputs.clear();
    testing::internal::CaptureStderr();
    const fs::path broken = dir.path() / "broken.replay";
    write_plain(*r, broken);
    EXPECT_EQ(replay(broken), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("differs from the recording at frame 720"), std::string::npos) << said;
    EXPECT_NE(said.find("player"), std::string::npos) << "the differing fields are named: " << said;
    // Up to the lost second it still plays as recorded.
    EXPECT_EQ(replay(broken, 600), 0);
}

// The browser offers the replay for download while the session goes on: a copy taken then plays to the
// very frame it was taken at, between two regular checkpoints, and checks the state there.
TEST_F(Replays, ACopyTakenWhileRecordingPlaysToItsFrameAndChecksTheStateThere) {
    const testing_support::StoredKeys stored = {{"tutorial", 1}, {"tutorial-sample", 1}, {"Money", 1500}};
    const fs::path file = dir.path() / "session.replay", copy = dir.path() / "copy.replay";
    constexpr std::int64_t kCopyAt = 3 * gymfloor::replay::kCheckEvery / 2 + 7;
    gymfloor::replay::Checkpoint at_copy;
    std::string error;
    {
        // The recorded game goes before anything replays: its singletons belong to one world at a time.
        gymfloor::Options options;
        options.autoplay = true;
        auto world = testing_support::start_real_gym(options, dir.path() / "recorded.db", 5, stored);
        ASSERT_TRUE(world);
        gymfloor::replay::StoreKeys before(stored.begin(), stored.end());
        gymfloor::replay::Recorder recorder;
        ASSERT_TRUE(recorder.begin(*world, file.string(), 5, before, error)) << error;
        gymfloor::AutoplaySession session(*world);
        std::int64_t frames = 0;
        gymfloor::autoplay_for(*world, session, 10, 60, [&] {
            recorder.after_frame(1.0 / 60);
            if (++frames != kCopyAt) return;
            recorder.sync();
            fs::copy_file(file, copy);
            at_copy = gymfloor::replay::checkpoint_of(*world, kCopyAt);
        });
        recorder.end();
    }

    const auto r = gymfloor::replay::read_replay(copy.string(), error);
    ASSERT_TRUE(r) << error;
    EXPECT_FALSE(r->ended);
    EXPECT_EQ(r->frames.size(), static_cast<std::size_t>(kCopyAt));
    ASSERT_FALSE(r->checkpoints.empty());
    EXPECT_EQ(r->checkpoints.back().frame, kCopyAt);
    EXPECT_EQ(r->checkpoints.back().state, at_copy.state);
    EXPECT_EQ(replay(copy), 0);
    // The recording goes on past the copy, its regular checkpoints unchanged.
    const auto whole = gymfloor::replay::read_replay(file.string(), error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->frames.size(), 600u);
    EXPECT_EQ(replay(file), 0);
}

TEST_F(Replays, AFieldTheStateLineNoLongerHasIsLeftOutAndTheOthersStillCompared) {
    const fs::path file = dir.path() / "session.replay";
    record(file, 10, 60, {{"tutorial", 1}, {"tutorial-sample", 1}, {"Money", 1500}});
    std::string error;
    auto r = gymfloor::replay::read_replay(file.string(), error);
    ASSERT_TRUE(r) << error;
    ASSERT_GE(r->checkpoints.size(), 3u);
    // As recorded by a build whose state line had one more field, first in the list.
    r->fields.insert(r->fields.begin(), "retired");
    for (auto& c : r->checkpoints) {
        c.fields.insert(c.fields.begin(), 0x1234u);
        c.state ^= 1;  // the whole line's hash differed with it
    }
    const fs::path older = dir.path() / "older.replay";
    write_plain(*r, older);
    testing::internal::CaptureStderr();
    EXPECT_EQ(replay(older), 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no longer: retired"), std::string::npos) << said;

    // A field both have that differs still parts the playback, named as it is.
    const auto player = std::find(r->fields.begin(), r->fields.end(), "player") - r->fields.begin();
    ASSERT_LT(static_cast<std::size_t>(player), r->fields.size());
    r->checkpoints[1].fields[static_cast<std::size_t>(player)] ^= 1;
    write_plain(*r, older);
    testing::internal::CaptureStderr();
    EXPECT_EQ(replay(older), 1);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("at frame " + std::to_string(r->checkpoints[1].frame) + " "), std::string::npos)
        << said;
    EXPECT_NE(said.find("): player\n"), std::string::npos) << said;
}

TEST_F(Replays, AKilledRecordingPlaysUpToItsLastFrame) {
    const fs::path file = dir.path() / "killed.replay";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child records a long session and is killed in the middle of it.
        record(file, 600, 60, {{"tutorial", 1}, {"tutorial-sample", 1}, {"Money", 1500}});
        _exit(0);
    }
    for (int i = 0; i < 400 && (!fs::exists(file) || fs::file_size(file) < 4000); ++i) usleep(20000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string error;
    const auto r = gymfloor::replay::read_replay(file.string(), error);
    ASSERT_TRUE(r) << error;
    EXPECT_FALSE(r->ended);
    EXPECT_GT(r->frames.size(), 60u);
    EXPECT_EQ(replay(file), 0);
}

// Inputs are written as the game took them, each value read back exactly; of pointer positions that
// follow one another only the last is written (the game sees the pointer where it is at the frame).
TEST_F(Replays, InputsReadBackExactlyAndAPointersPassingPositionsAreLeftOut) {
    using K = rt::InputEvent::Kind;
    const std::vector<rt::InputEvent> fed = {
        {K::PointerMove, {512.3457f, 1403.2813f}, {}},
        {K::PointerMove, {0.1f, 1e-7f}, {}},
        {K::PointerDown, {0.1f, 1e-7f}, {}},
        {K::PointerMove, {-3.0f, 2.5f}, {}},
        {K::PointerMove, {0.952391088f, -0.304878861f}, {}},
        {K::Press, {}, "Start"},
        {K::PointerMove, {7.0f, 8.0f}, {}},
    };
    const std::vector<std::size_t> written = {1, 2, 4, 5, 6};
    const fs::path file = dir.path() / "inputs.replay";
    {
        gymfloor::replay::Writer w;
        std::string error;
        ASSERT_TRUE(w.open(file.string(), 1, {}, {}, error)) << error;
        w.frame(1.0 / 60, fed);
        w.close(1);
    }
    std::string error;
    const auto r = gymfloor::replay::read_replay(file.string(), error);
    ASSERT_TRUE(r) << error;
    ASSERT_EQ(r->frames.size(), 1u);
    const auto& got = r->frames[0].inputs;
    ASSERT_EQ(got.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const rt::InputEvent& want = fed[written[i]];
        EXPECT_EQ(got[i].kind, want.kind) << i;
        EXPECT_EQ(got[i].value, want.value) << i;
        EXPECT_EQ(got[i].name, want.name) << i;
    }
}

TEST_F(Replays, FilesThatAreNotReplaysAreRefusedNamingTheLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* said;
    };
    for (const Case& c :
         {Case{"empty", "", "empty, not a replay"},
          Case{"another file", "hello\n", "line 1: not a gymfloor replay"},
          Case{"a newer format", "gymfloor-replay 99\n", "line 1: replay format 99 is newer"},
          Case{"a bad frame time", "gymfloor-replay 1\ndt nan\n", "line 2: dt: expected seconds"},
          Case{"an unknown input", "gymfloor-replay 1\ne q 1 2\n", "line 2: e: expected an input"},
          Case{"an unknown record", "gymfloor-replay 1\nzap\n", "line 2: unknown record 'zap'"}}) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path() / "bad.replay";
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(gymfloor::replay::read_replay(file.string(), error));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        testing::internal::CaptureStderr();
        EXPECT_EQ(replay(file), 2);
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
