// Routines, delayed calls by name and end-of-frame callbacks: when each one runs.
#include <gtest/gtest.h>

#include "recorder.hpp"
#include "runtime/routines/scheduler.hpp"
#include "tests/support/world_fixture.hpp"

using core_tests::journal;
using core_tests::Recorder;

namespace {

class Routines : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        core_tests::register_test_types();
        journal().clear();
        owner = &world->create_object("Owner").add_component<Recorder>();
        owner->log_updates = false;
        journal().clear();
    }
    Recorder* owner = nullptr;
};

rt::Routine tick_every(double seconds, int& count) {
    while (true) {
        co_await rt::WaitSeconds(seconds);
        ++count;
    }
}

rt::Routine mark(std::vector<std::int64_t>& frames, rt::World& w, int kind) {
    frames.push_back(w.time().frame);  // runs inside start_routine
    if (kind == 0) co_await rt::NextFrame();
    if (kind == 1) co_await rt::EndOfFrame();
    if (kind == 2) co_await rt::WaitSeconds(0);
    frames.push_back(w.time().frame);
}

TEST_F(Routines, WaitsResumeInTheirPhase) {
    struct Case {
        int kind;
        std::int64_t resumed_at;  // frame number, started outside any frame at frame 0
    } cases[] = {{0, 1}, {1, 1}, {2, 1}};
    for (auto c : cases) {
        std::vector<std::int64_t> frames;
        const auto start_frame = world->time().frame;
        owner->start_routine(mark(frames, *world, c.kind));
        ASSERT_EQ(frames.size(), 1u);
        world->step_frame(1.0 / 60);
        ASSERT_EQ(frames.size(), 2u) << "kind " << c.kind;
        EXPECT_EQ(frames[1] - start_frame, c.resumed_at) << "kind " << c.kind;
    }
}

TEST_F(Routines, SecondsAreGameTimeAndNeverTheSameFrame) {
    int count = 0;
    owner->start_routine(tick_every(0.1, count));
    frames(6, 0.02);  // 0.12 s
    EXPECT_EQ(count, 1);
    frames(5, 0.02);  // the second wait began at 0.12: due at 0.22
    EXPECT_EQ(count, 2);
    world->mutable_time().time_scale = 0;  // a paused clock stops them
    frames(20, 0.02);
    EXPECT_EQ(count, 2);
}

rt::Routine wait_once(double seconds, int& count) {
    co_await rt::WaitSeconds(seconds);
    ++count;
}

// Frame times summed in floating point land a hair short of the due time (ten 0.1 s frames make
// 0.9999999999999999): the wait and the delayed call still fall due on that frame, not one later.
TEST_F(Routines, AWaitAndADelayedCallFallDueOnTheFrameThatReachesTheirTime) {
    struct Case {
        double dt;
        int frames;
        double delay;
    };
    for (const Case c : {Case{0.1, 10, 1.0}, Case{1.0 / 60, 120, 2.0}, Case{0.02, 50, 1.0}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " x " << c.dt << " s");
        world->step_frame(c.dt);  // started inside a running clock, not at zero
        journal().clear();
        int resumed = 0;
        owner->start_routine(wait_once(c.delay, resumed));
        owner->invoke("Ping", c.delay);
        for (int i = 1; i < c.frames; ++i) world->step_frame(c.dt);
        EXPECT_EQ(resumed, 0) << "a frame early";
        EXPECT_TRUE(journal().empty()) << "a frame early";
        world->step_frame(c.dt);
        EXPECT_EQ(resumed, 1);
        EXPECT_EQ(journal(), (std::vector<std::string>{"r:Ping"}));
    }
}

TEST_F(Routines, DeactivationAndDestructionStopRoutines) {
    int count = 0;
    owner->start_routine(tick_every(0.0, count));
    frames(2);
    EXPECT_EQ(count, 2);
    owner->object().set_active(false);
    owner->object().set_active(true);
    frames(2);
    EXPECT_EQ(count, 2);
    owner->start_routine(tick_every(0.0, count));
    world->destroy(owner->object());
    frames(2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(world->scheduler().routine_count(), 0u);
}

// Starts a counting routine from a delayed call, which runs even while its object is inactive.
class Starter : public rt::Component {
  public:
    int ticks = 0;
    int body_runs = 0;
    std::uint64_t id = 1;
    void StartTicking() { id = start_routine(count_up()); }
    rt::Routine count_up() {
        ++body_runs;  // before the first wait: runs inside start_routine when it runs at all
        while (true) {
            co_await rt::NextFrame();
            ++ticks;
        }
    }
};

TEST_F(Routines, ARoutineStartedOnAnInactiveObjectIsRefusedAndNeverRuns) {
    rt::registry().add<Starter>("Starter").method("StartTicking", &Starter::StartTicking);
    struct Case {
        const char* name;
        bool never_active;  // the object never had awake()
    } cases[] = {{"DeactivatedObject", false}, {"NeverActivatedObject", true}};
    for (const Case& c : cases) {
        rt::Object& holder = world->create_object(c.name);
        if (c.never_active) holder.set_active(false);
        auto& starter = holder.add_component<Starter>();
        starter.invoke("StartTicking", 0.05);
        holder.set_active(false);
        frames(6);  // the delayed call is due and runs on the inactive object
        EXPECT_EQ(starter.id, 0u) << c.name << ": refused, no id";
        EXPECT_EQ(starter.body_runs, 0) << c.name << ": not even up to its first wait";
        frames(3);
        EXPECT_EQ(starter.ticks, 0) << c.name;
        holder.set_active(true);  // refused, not held back for the next activation
        frames(3);
        EXPECT_EQ(starter.ticks, 0) << c.name;
        EXPECT_EQ(starter.body_runs, 0) << c.name;
        EXPECT_EQ(world->scheduler().routine_count(), 0u) << c.name;

        starter.StartTicking();  // once active again it starts as usual
        EXPECT_NE(starter.id, 0u) << c.name;
        frames(2);
        EXPECT_EQ(starter.ticks, 2) << c.name;
        world->destroy(holder);
    }
    // A disabled component on an active object still starts routines (only the object's activity counts).
    auto& quiet = world->create_object("Quiet").add_component<Starter>();
    quiet.set_enabled(false);
    quiet.StartTicking();
    frames(2);
    EXPECT_EQ(quiet.ticks, 2);
    expect_no_errors();
}

TEST_F(Routines, RoutineByNameAndUnknownNames) {
    EXPECT_THROW(owner->start_routine(std::string_view("Nope")), std::runtime_error);
    EXPECT_THROW(owner->invoke("Nope", 1), std::runtime_error);
}

TEST_F(Routines, DelayedCallsByName) {
    world->step_frame(0.01);
    journal().clear();
    owner->invoke("Ping", 0.1);
    owner->invoke("Ping", 0.0);
    EXPECT_TRUE(journal().empty());  // never inside the call
    world->step_frame(0.05);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r:Ping"}));
    // Runs although the object was deactivated meanwhile.
    journal().clear();
    owner->object().set_active(false);
    world->step_frame(0.05);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r:disable", "r:Ping"}));
    // Cancelled and destroyed ones never run.
    journal().clear();
    owner->invoke("Ping", 0.01);
    owner->cancel_invoke("Ping");
    world->step_frame(0.05);
    EXPECT_TRUE(journal().empty());
    owner->invoke("Ping", 0.01);
    EXPECT_TRUE(owner->is_invoking("Ping"));
    journal().clear();
    world->destroy(owner->object());  // outside a frame: at once
    EXPECT_EQ(journal(), (std::vector<std::string>{"r:destroy"}));
    world->step_frame(0.05);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r:destroy"}));
}

TEST_F(Routines, EndOfFrameCallbacksByFrameNumber) {
    std::vector<std::int64_t> ran;
    world->step_frame(0.01);  // frame 1
    const auto now = world->time().frame;
    world->scheduler().at_end_of_frame(now + 2, *owner, [&] { ran.push_back(world->time().frame); });
    frames(4);
    EXPECT_EQ(ran, (std::vector<std::int64_t>{now + 2}));
}

TEST_F(Routines, AFailingEndOfFrameCallbackIsLoggedAndTheOthersStillRun) {
    std::vector<std::int64_t> ran;
    const auto next = world->time().frame + 1;
    world->scheduler().at_end_of_frame(next, *owner, [] { throw rt::NullReferenceError("gone"); });
    world->scheduler().at_end_of_frame(next, *owner, [&] { ran.push_back(world->time().frame); });
    EXPECT_NO_THROW(world->step_frame(0.01));
    EXPECT_FALSE(world->in_frame());
    EXPECT_EQ(ran, (std::vector<std::int64_t>{next}));
    ASSERT_EQ(world->log().error_count(), 1);
    const std::string& line = world->log().entries().back().text;
    EXPECT_NE(line.find("Recorder on 'Owner'"), std::string::npos) << line;
    EXPECT_NE(line.find("end-of-frame callback"), std::string::npos) << line;
    EXPECT_NE(line.find("gone"), std::string::npos) << line;
}

TEST_F(Routines, AWallClockWaitFollowsTheWallClockNotTheGameClock) {
    world->wall_clock().hold();
    bool done = false;
    auto waiter = [](bool& flag) -> rt::Routine {
        co_await rt::WaitRealtime(std::chrono::milliseconds(300));
        flag = true;
    };
    owner->start_routine(waiter(done));
    frames(30, 0.02);  // 0.6 game seconds, no wall time
    EXPECT_FALSE(done);
    world->mutable_time().time_scale = 0;  // a paused game clock does not stop it
    world->wall_clock().advance(std::chrono::milliseconds(299));
    world->step_frame(0.02);
    EXPECT_FALSE(done);
    world->wall_clock().advance(std::chrono::milliseconds(1));
    world->step_frame(0.02);
    EXPECT_TRUE(done) << "resumed in the frame loop once its wall time has passed";
}

}  // namespace
