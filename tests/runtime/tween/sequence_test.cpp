// Sequences: placement of items, restart and yoyo cycles, callbacks, and both kinds of kill.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tween_fixture.hpp"

namespace {

using rt::Ease;
using rt::LoopType;
using tween_tests::TweenTest;
using Strings = std::vector<std::string>;

class Sequences : public TweenTest {
  protected:
    rt::Tween grow(float to, double seconds) { return tweens.scale(obj, to, seconds).ease(Ease::Linear); }
    Strings log;
    std::function<void()> note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

TEST_F(Sequences, RestartCyclesBeginAgainFromTheFirstStartValues) {
    // A tap: up to 1.2, down to 0.8, a pause; 2 s per cycle, forever.
    rt::Sequence tap = tweens.sequence(&obj)
                           .append(grow(1.2f, 0.25))
                           .append(grow(0.8f, 0.5))
                           .append_interval(1.25)
                           .loops(-1);
    EXPECT_DOUBLE_EQ(tap.timeline_duration(), 2.0);
    struct Sample {
        double at;
        float scale;
    };
    const Sample samples[] = {{0.125, 1.1f}, {0.25, 1.2f},  {0.5, 1.0f}, {0.75, 0.8f},
                              {1.5, 0.8f},   {2.125, 1.1f}, {2.5, 1.0f}, {4.25, 1.2f}};
    double now = 0;
    for (const auto& s : samples) {
        advance(s.at - now);
        now = s.at;
        EXPECT_NEAR(sx(), s.scale, 1e-5f) << "at " << s.at;
    }
    EXPECT_TRUE(tap.is_active());
}

TEST_F(Sequences, YoyoRunsTheTimelineBackwards) {
    tweens.sequence(&obj)
        .append(tweens.move_local(obj, {4, 0, 0}, 0.5).ease(Ease::Linear))
        .append(grow(2.0f, 0.5))
        .loops(2, LoopType::Yoyo);
    advance(1.25);  // backwards through the scale
    EXPECT_NEAR(sx(), 1.5f, 1e-5f);
    EXPECT_NEAR(x(), 4.0f, 1e-5f);
    advance(0.5);  // and half way back through the move
    EXPECT_NEAR(sx(), 1.0f, 1e-5f);
    EXPECT_NEAR(x(), 2.0f, 1e-5f);
    advance(0.25);
    EXPECT_NEAR(x(), 0.0f, 1e-5f);
}

TEST_F(Sequences, JoinAndInsertPlaceTweensInParallel) {
    rt::Object& other = world->create_object("Other");
    rt::Sequence s = tweens.sequence()
                         .append(tweens.move_local(obj, {4, 0, 0}, 1.0).ease(Ease::Linear))
                         .join(grow(3.0f, 0.5))
                         .insert(0.5, tweens.move_local(other, {0, 2, 0}, 0.5).ease(Ease::Linear));
    EXPECT_DOUBLE_EQ(s.timeline_duration(), 1.0);
    advance(0.25);
    EXPECT_NEAR(x(), 1.0f, 1e-5f);
    EXPECT_NEAR(sx(), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(other.local_position().y, 0.0f);
    advance(0.5);
    EXPECT_NEAR(other.local_position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(sx(), 3.0f, 1e-5f);
}

TEST_F(Sequences, CallbacksRunInTimeOrderAndThoseAtZeroOnTheFirstUpdate) {
    int completions = 0;
    tweens.sequence()
        .append_interval(0.5)
        .append_callback(note("half"))
        .insert_callback(0, note("zero"))
        .append(grow(2.0f, 0.25))
        .append_callback(note("end"))
        .on_complete([&] { ++completions; });
    EXPECT_TRUE(log.empty());  // nothing runs inside the call that built it
    advance(0.125);
    EXPECT_EQ(log, (Strings{"zero"}));
    advance(0.375);
    EXPECT_EQ(log, (Strings{"zero", "half"}));
    advance(1);
    EXPECT_EQ(log, (Strings{"zero", "half", "end"}));
    EXPECT_EQ(completions, 1);
}

TEST_F(Sequences, RestartCyclesRunTheirCallbacksAgain) {
    tweens.sequence().insert_callback(0, note("tick")).append_interval(0.5).loops(3);
    advance(2);
    EXPECT_EQ(log, (Strings{"tick", "tick", "tick"}));
}

TEST_F(Sequences, KillWithCompletionRunsEveryRemainingStepAtOnce) {
    rt::Object& other = world->create_object("Other");
    int completions = 0;
    rt::Sequence s = tweens.sequence()
                         .append(grow(2.0f, 1.0))
                         .append_callback(note("a"))
                         .append(tweens.move_local(other, {5, 0, 0}, 1.0).on_complete(note("move done")))
                         .append_callback(note("b"))
                         .on_complete([&] { ++completions; });
    advance(0.5);
    EXPECT_TRUE(log.empty());
    s.kill(true);
    EXPECT_EQ(log, (Strings{"a", "move done", "b"}));
    EXPECT_FLOAT_EQ(sx(), 2.0f);
    EXPECT_FLOAT_EQ(other.local_position().x, 5.0f);  // never started, still ends at its end
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s.is_active());
}

TEST_F(Sequences, KillWithoutCompletionLeavesEverythingWhereItIs) {
    rt::Sequence s =
        tweens.sequence().append(grow(2.0f, 1.0)).append_callback(note("a")).append(grow(0.0f, 1.0));
    advance(0.5);
    s.kill();
    advance(2);
    EXPECT_NEAR(sx(), 1.5f, 1e-5f);
    EXPECT_TRUE(log.empty());
}

TEST_F(Sequences, ASecondPressInOneFrameCompletesTheFirstFoldOut) {
    // The first sequence's step has not run yet when the second press kills it with completion.
    rt::Sequence active = tweens.sequence().insert_callback(0, [&] {
        tweens.move_local(obj, {10, 0, 0}, 0.25);
    });
    active.kill(true);
    active = tweens.sequence().insert_callback(0, [&] { tweens.move_local(obj, {0, 0, 0}, 0.25); });
    advance(0.125);
    EXPECT_GT(x(), 0.0f);  // sent out first...
    advance(0.5);
    EXPECT_FLOAT_EQ(x(), 0.0f);  // ...then folded back in by the later tween
}

TEST_F(Sequences, KilledWithCompletionByItsOwnCallbackItStillRunsTheRest) {
    rt::Sequence s;
    s = tweens.sequence()
            .append_callback([&] {
                log.push_back("first");
                s.kill(true);
            })
            .append(grow(3.0f, 1.0))
            .append_callback(note("last"));
    advance(0.125);
    EXPECT_EQ(log, (Strings{"first", "last"}));
    EXPECT_FLOAT_EQ(sx(), 3.0f);
    EXPECT_FALSE(s.is_active());
}

TEST_F(Sequences, AChildWhoseTargetVanishesIsSkippedAndTheRestGoesOn) {
    rt::Object& doomed = world->create_object("Doomed");
    tweens.sequence()
        .append(tweens.move_local(doomed, {1, 0, 0}, 0.5))
        .append_callback(note("after"))
        .append(grow(2.0f, 0.25));
    advance(0.25);
    world->destroy(doomed);
    advance(1);
    EXPECT_EQ(log, (Strings{"after"}));
    EXPECT_FLOAT_EQ(sx(), 2.0f);
    expect_no_errors();
}

TEST_F(Sequences, AnOwnedSequenceEndsQuietlyWithItsOwner) {
    rt::Object& owner = world->create_object("Owner");
    rt::Sequence s = tweens.sequence(&owner).append(grow(2.0f, 1.0)).append_callback(note("end"));
    advance(0.5);
    world->destroy(owner);
    advance(1);
    EXPECT_FALSE(s.is_active());
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(sx(), 1.5f, 1e-5f);
}

TEST_F(Sequences, ItemsCanBeAddedOnlyBeforeTheFirstUpdateAndOnlyOnce) {
    rt::Sequence first = tweens.sequence();
    rt::Tween t = grow(2.0f, 1.0);
    first.append(t);
    EXPECT_THROW(tweens.sequence().append(t), std::logic_error);  // already in a sequence
    rt::Tween running = tweens.move_local(obj, {1, 0, 0}, 1.0);
    advance(0.125);
    EXPECT_THROW(first.append_interval(1), std::logic_error);
    EXPECT_THROW(tweens.sequence().append(running), std::logic_error);
}

TEST_F(Sequences, KillAllLeavesASequenceOwnedBySomeoneElse) {
    rt::Object& owner = world->create_object("Owner");
    rt::Sequence s = tweens.sequence(&owner).append(grow(2.0f, 1.0));
    tweens.move_local(obj, {1, 0, 0}, 1.0);
    advance(0.25);
    EXPECT_EQ(tweens.kill_all(obj), 1);
    EXPECT_TRUE(s.is_active());
}

TEST_F(Sequences, NestedSequencesPlayInsideTheirParent) {
    rt::Sequence inner = tweens.sequence().append(grow(2.0f, 0.5)).append_callback(note("inner"));
    tweens.sequence().append_interval(0.5).append(inner).append_callback(note("outer"));
    advance(0.75);
    EXPECT_NEAR(sx(), 1.5f, 1e-5f);
    advance(0.25);
    EXPECT_EQ(log, (Strings{"inner", "outer"}));
}

}  // namespace
