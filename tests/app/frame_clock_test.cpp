// The frame times a played session steps: a display's cadence read through a jittery clock steps one frame
// time throughout, whole ticks always, and game time keeps to the wall clock whatever the display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "app/replay/frame_clock.hpp"

namespace {

using gymfloor::replay::FrameClock;

// The times a display's frames are read at: its cadence, each reading off by up to `jitter` seconds.
std::vector<double> readings(double hz, double jitter, int frames, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::vector<double> at;
    for (int i = 0; i <= frames; ++i) {
        const double off = (static_cast<double>(random()) / std::mt19937::max() * 2 - 1) * jitter;
        at.push_back(i / hz + off);
    }
    return at;
}

struct Stepped {
    std::vector<double> steps;
    double worst_lag = 0;  // the farthest the game clock was from the wall clock after a frame
};

Stepped step_through(const std::vector<double>& at) {
    FrameClock clock;
    Stepped out;
    double game = 0;
    for (std::size_t i = 1; i < at.size(); ++i) {
        const double dt = clock.step(at[i] - at[i - 1]);
        out.steps.push_back(dt);
        game += dt;
        out.worst_lag = std::max(out.worst_lag, std::abs(game - (at[i] - at[0])));
    }
    return out;
}

bool whole_ticks(double dt) {
    const double ticks = dt / FrameClock::kTick;
    return ticks >= 1 && std::abs(ticks - std::round(ticks)) < 1e-9;
}

struct Display {
    double hz;
    double jitter;  // seconds either way
};

// Ten minutes of a steady display, read with the clock's jitter: after the first frame every frame steps
// exactly the display's frame time, so a replay writes one frame time for the whole session.
TEST(FrameClock, ASteadyDisplayStepsItsOwnFrameTimeThroughout) {
    for (const Display d : {Display{60, 0}, Display{60, 0.0015}, Display{90, 0.001}, Display{120, 0.001},
                            Display{144, 0.0005}, Display{30, 0.0015}, Display{24, 0.001}}) {
        SCOPED_TRACE(testing::Message() << d.hz << " Hz, jitter " << d.jitter * 1000 << " ms");
        const Stepped s = step_through(readings(d.hz, d.jitter, static_cast<int>(600 * d.hz)));
        const double cadence = std::round(720 / d.hz) * FrameClock::kTick;
        std::set<double> after_first(s.steps.begin() + 1, s.steps.end());
        ASSERT_EQ(after_first.size(), 1u) << "frame times stepped: " << after_first.size();
        EXPECT_EQ(*after_first.begin(), cadence);
        EXPECT_NEAR(s.steps.front(), 1 / d.hz, d.jitter * 2 + FrameClock::kTick);
        EXPECT_LE(s.worst_lag, FrameClock::kHold + 1e-9);
    }
}

// A display no whole number of ticks matches (50 Hz, 165 Hz) or a frame rate that wanders: frame times
// are whole ticks near the frame, and game time never drifts from the wall clock by more than the hold.
TEST(FrameClock, GameTimeKeepsToTheWallClockWhateverTheFrameRate) {
    std::vector<std::vector<double>> sessions = {readings(50, 0.0005, 30000), readings(165, 0.0003, 99000)};
    std::vector<double> wandering{0};
    for (int i = 0; i < 20000; ++i) wandering.push_back(wandering.back() + 0.012 + 0.01 * std::sin(i * 0.01));
    sessions.push_back(wandering);
    for (const auto& at : sessions) {
        const Stepped s = step_through(at);
        for (std::size_t i = 0; i < s.steps.size(); ++i) {
            ASSERT_TRUE(whole_ticks(s.steps[i])) << "frame " << i << ": " << s.steps[i];
            ASSERT_NEAR(s.steps[i], at[i + 1] - at[i], 2 * FrameClock::kHold + FrameClock::kTick)
                << "frame " << i;
        }
        EXPECT_LE(s.worst_lag, FrameClock::kHold + FrameClock::kTick / 2 + 1e-9);
    }
}

// A long frame (a hitch, the page in the background) steps the longest frame once and is not paid back:
// the frames after it step the display's cadence again.
TEST(FrameClock, ALongFrameStepsTheLongestFrameAndIsNotPaidBack) {
    FrameClock clock;
    for (int i = 0; i < 10; ++i) clock.step(1.0 / 60);
    EXPECT_EQ(clock.step(5.0), FrameClock::kLongest);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(clock.step(1.0 / 60), 12 * FrameClock::kTick) << "frame " << i;
    // Frames shorter than a tick still step one, and the time stepped ahead is made up by later frames.
    FrameClock fast;
    double game = 0, wall = 0;
    for (int i = 0; i < 100; ++i) {
        game += fast.step(0.0004);
        wall += 0.0004;
    }
    for (int i = 0; i < 100; ++i) {
        game += fast.step(1.0 / 60);
        wall += 1.0 / 60;
    }
    EXPECT_NEAR(game, wall, FrameClock::kHold + 1e-9);
}

}  // namespace
