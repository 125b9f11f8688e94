// Delayed calls: when a call runs relative to the frame that scheduled it, cancelling, survival across a
// scene reload, the wall-clock wait, and the keyboard sample.
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "frame/delay_manager.hpp"
#include "frame/delay_test.hpp"
#include "frame_fixture.hpp"

namespace {

using frame_tests::Probe;
using QelTemplate::DelayManager;

// Holds only the inside of a JSON array, because load_fixture adds the brackets around it; the
// keyboard test relies on this to append a third object with a leading comma. The manager sits on
// the object "Delays", which is also where the tests look for leftover handlers.
constexpr const char* kScene = R"(
    {"name": "Delays", "components": [{"type": "DelayManager"}]},
    {"name": "Driver", "components": [{"type": "FrameProbe"}]})";

// Drives a real DelayManager frame by frame. A test hands its scheduling code to
// during_next_frame, so that Set runs inside an update as game code would call it, then steps
// frames and looks at what ran. Nothing is scheduled until the test calls frames() after
// during_next_frame.
class Delays : public frame_tests::FrameTest {
  protected:
    void SetUp() override {
        load_fixture(kScene);
        frames(1);
        probe = world->find("Driver")->get_component<Probe>();
    }
    // Runs `fn` inside the update of the next frame, once.
    void during_next_frame(std::function<void()> fn) {
        probe->on_update = [fn = std::move(fn)](Probe& p) {
            auto keep = std::move(p.on_update);  // this lambda lives on in `keep` while it runs
            // Cleared before fn runs, so the function runs once even if it throws, and fn itself
            // could install a new on_update without losing it here.
            p.on_update = nullptr;
            fn();
        };
    }
    DelayManager& manager() { return *DelayManager::instance; }
    // Raw pointer into the scene loaded by SetUp. The tests that load a scene again do not use it
    // afterwards.
    Probe* probe = nullptr;
};

TEST_F(Delays, WhenEachKindOfCallRuns) {
    struct Case {
        const char* what;
        std::function<void(DelayManager&, std::function<void()>)> schedule;
        bool inside_the_call;
        // N frames count the scheduling frame as the first, so a call for 3 frames lands at the
        // end of frame n + 2, and a call for 1 frame at the end of frame n itself.
        int frames_later;  // frame of the call relative to the scheduling frame n
        bool at_end_of_frame;
    };
    // The literal's type picks the overload: 0.0f is a time and waits for the next frame, while
    // the integer 0, like a negative count, runs the callback before Set returns. At 60 frames a
    // second 0.1 s is 6 frames.
    const Case cases[] = {
        {"0 seconds", [](DelayManager& m, auto f) { m.Set(0.0f, f); }, false, 1, false},
        {"0 frames", [](DelayManager& m, auto f) { m.Set(0, f); }, true, 0, false},
        {"-2 frames", [](DelayManager& m, auto f) { m.Set(-2, f); }, true, 0, false},
        {"1 frame", [](DelayManager& m, auto f) { m.Set(1, f); }, false, 0, true},
        {"3 frames", [](DelayManager& m, auto f) { m.Set(3, f); }, false, 2, true},
        {"0.1 seconds", [](DelayManager& m, auto f) { m.Set(0.1f, f); }, false, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        // Stays -1 if the scheduling function did not run, which the ASSERT_GE below turns into a
        // clear failure.
        std::int64_t scheduled_in = -1;
        during_next_frame([&] {
            scheduled_in = world->time().frame;
            c.schedule(manager(), [&] { note("call"); });
            note("returned");
        });
        // A late step tells whether the call came before or after this frame's late updates.
        auto& marker = world->find("Driver")->add_component<Probe>();
        // Writes an "update" entry in each frame, against which the end-of-frame cases are
        // ordered.
        marker.on_update = [&](Probe&) { note("update"); };
        // Longer than the latest call in the table, 6 frames after scheduling.
        frames(10);
        world->destroy(marker);
        ASSERT_GE(scheduled_in, 0);
        // If scheduling happened in frame 5, the "3 frames" case must have left the entry
        // "call@7".
        const std::string call_frame = "call@" + std::to_string(scheduled_in + c.frames_later);
        auto at = std::find(events.begin(), events.end(), call_frame);
        ASSERT_NE(at, events.end()) << testing::PrintToString(events);
        EXPECT_EQ(std::count(events.begin(), events.end(), call_frame), 1);
        const auto returned =
            std::find(events.begin(), events.end(), "returned@" + std::to_string(scheduled_in));
        // "returned" is noted right after Set comes back, so a call entry before it means that the
        // callback ran inside Set.
        EXPECT_EQ(at < returned, c.inside_the_call);
        if (c.at_end_of_frame) {
            // After the frame's updates: the update entry of that frame comes first.
            const auto update = std::find(events.begin(), events.end(),
                                          "update@" + std::to_string(scheduled_in + c.frames_later));
            // A missing update entry gives end(), which is not before `at`, so that fails here
            // too.
            EXPECT_LT(update, at);
        }
        EXPECT_TRUE(manager().queue().empty());
    }
    expect_no_errors();
}

TEST_F(Delays, SecondsCountGameTime) {
    bool ran = false;
    during_next_frame([&] { manager().Set(0.5f, [&] { ran = true; }); });
    frames(1);
    world->mutable_time().time_scale = 0;  // the game clock stands still
    frames(60);
    EXPECT_FALSE(ran);
    world->mutable_time().time_scale = 1;
    // The 60 frozen frames add nothing. 29 frames make 0.483 s, just short of 0.5 s; the two after
    // them reach 0.517 s.
    frames(29);
    EXPECT_FALSE(ran);
    frames(2);
    EXPECT_TRUE(ran);
}

TEST_F(Delays, ACancelledCallNeverRunsAndLeavesTheQueue) {
    bool first = false, second = false;
    rt::Ref<QelTemplate::DelayHandler> a, b;
    during_next_frame([&] {
        a = manager().Set(0.2f, [&] { first = true; });
        // Due at the end of the second frame after this one, so it is still queued when the test
        // cancels it one frame in.
        b = manager().Set(3, [&] { second = true; });
    });
    frames(1);
    ASSERT_EQ(manager().queue().size(), 2u);
    // The queue keeps the order of scheduling, not the order in which calls fall due: the 3-frame
    // call would run before the 0.2 s one.
    EXPECT_EQ(manager().queue()[0], a);
    a->Cancel();
    ASSERT_EQ(manager().queue().size(), 1u);
    EXPECT_EQ(manager().queue()[0], b);
    b->Cancel();
    EXPECT_TRUE(manager().queue().empty());
    // Well past both due times, 12 frames and 2 frames after scheduling, so a call that had
    // survived its cancel would show.
    frames(30);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(world->find("Delays")->get_components<QelTemplate::DelayHandler>().empty());
}

// A callback that throws is reported by the frame loop, and its handler goes all the same, for either kind.
TEST_F(Delays, AThrowingCallbackStillEndsItsHandler) {
    rt::Ref<QelTemplate::DelayHandler> by_seconds, by_frames;
    during_next_frame([&] {
        by_seconds = manager().Set(0.05f, [] { throw std::runtime_error("seconds callback failed"); });
        by_frames = manager().Set(2, [] { throw std::runtime_error("frames callback failed"); });
    });
    // Covers both due times: 0.05 s is 3 frames, and a count of 2 ends one frame after scheduling.
    frames(10);
    EXPECT_FALSE(by_seconds);
    EXPECT_FALSE(by_frames);
    EXPECT_TRUE(manager().queue().empty());
    EXPECT_TRUE(world->find("Delays")->get_components<QelTemplate::DelayHandler>().empty());
    int reported = 0;
    for (auto& e : world->log().entries())
        if (e.level == rt::LogLevel::Error && e.text.find("callback failed") != std::string::npos) ++reported;
    EXPECT_EQ(reported, 2);
}

TEST_F(Delays, AHandlerStartsOnce) {
    int runs = 0;
    rt::Ref<QelTemplate::DelayHandler> h;
    during_next_frame([&] {
        h = manager().Set(2, [&] { ++runs; });
        // The handler is already started by Set, so this second start must change nothing. Adding
        // 100 instead of 1 lets a failure show which callback ran: 100 for the second alone, 101
        // for both.
        h->SetDelay(1, [&] { runs += 100; });
    });
    frames(5);
    EXPECT_EQ(runs, 1);
}

TEST_F(Delays, APendingCallSurvivesASceneReloadAndTheDuplicateManagerGoes) {
    rt::Ref<DelayManager> first = DelayManager::instance;
    double ran_at_scene_time = -1;
    int loads_when_ran = 0;
    during_next_frame([&] {
        manager().Set(1.5f, [&] {
            ran_at_scene_time = world->time().scene_time();
            loads_when_ran = world->scene_load_count();
        });
    });
    frames(61);  // 1 s after scheduling
    world->reload_scene();
    EXPECT_EQ(DelayManager::instance, first);
    EXPECT_EQ(world->find_components<DelayManager>().size(), 1u);
    frames(40);
    EXPECT_EQ(loads_when_ran, 2);
    // 1 s of the 1.5 s has passed before the reload, so 0.5 s of the new scene's time remains. The
    // tolerance is one and a half frames.
    EXPECT_NEAR(ran_at_scene_time, 0.5, 1.5 / 60);
    expect_no_errors();
}

TEST(DelayManagerAsync, WaitsWholeMillisecondsTruncated) {
    // 1.9 ms becomes 1, where rounding would give 2.
    EXPECT_EQ(DelayManager::async_milliseconds(0.0019f).count(), 1);
    // 0.7f is slightly below 0.7. Multiplied by 1000 in float it rounds to exactly 700; in double
    // it would be 699.99999 and truncate to 699.
    EXPECT_EQ(DelayManager::async_milliseconds(0.7f).count(), 700);
    EXPECT_EQ(DelayManager::async_milliseconds(0.0f).count(), 0);
    EXPECT_EQ(DelayManager::async_milliseconds(2.0f).count(), 2000);
}

TEST_F(Delays, TheSampleLogsEachTimerWhenItEnds) {
    load_fixture(std::string(kScene) + R"(, {"name": "Sample", "components": [{"type": "DelayTest"}]})");
    world->input().queue_key_down("a");
    world->input().queue_key_down("s");
    world->input().queue_key_down("d");
    // Gives the text after the prefix in the first matching log entry, or an empty string while
    // there is none, which the loop below uses as "not ended yet".
    auto logged = [&](const std::string& prefix) -> std::string {
        for (auto& e : world->log().entries())
            if (e.text.starts_with(prefix)) return e.text.substr(prefix.size());
        return "";
    };
    // The asynchronous timer waits on the wall clock: held here, it moves 10 ms a frame.
    world->wall_clock().hold();
    // At 10 ms a frame the limit of 400 frames is 4 s of wall clock, twice the longest duration
    // accepted below, so a timer that does not end fails the test rather than hanging it.
    for (int i = 0; i < 400 && logged("Timer2 ended. Duration: ").empty(); ++i) {
        frames(1);
        world->wall_clock().advance(std::chrono::milliseconds(10));
    }
    // The wall-clock timer may end after as few as 40 frames, so the others get 130 more, about
    // 2.17 s of game time, past their 2 s limit.
    frames(130);
    const std::string seconds = logged("Timer ended. Duration: ");
    const std::string count = logged("Timer ended. Frame Count: ");
    const std::string wall = logged("Timer2 ended. Duration: ");
    ASSERT_FALSE(seconds.empty());
    ASSERT_FALSE(count.empty());
    ASSERT_FALSE(wall.empty());
    EXPECT_GE(std::stof(seconds), 0.4f);
    EXPECT_LE(std::stof(seconds), 2.0f);
    EXPECT_GE(std::stoi(count), 1);
    EXPECT_LE(std::stoi(count), 29);
    // stoi stops at the first non-digit, so "12.5" would read as 12; turning it back into text
    // proves the log holds a plain whole number.
    EXPECT_EQ(std::to_string(std::stoi(count)), count);
    EXPECT_GE(std::stof(wall), 0.4f);
    EXPECT_LE(std::stof(wall), 2.0f);
    expect_no_errors();
}

TEST(FloatText, ShortestRoundTrip) {
    EXPECT_EQ(QelTemplate::format_float(1.25f), "1.25");
    EXPECT_EQ(QelTemplate::format_float(2.0f), "2");
    EXPECT_EQ(std::stof(QelTemplate::format_float(0.4f)), 0.4f);
}

}  // namespace
