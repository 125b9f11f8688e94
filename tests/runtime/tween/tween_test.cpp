// Single tweens: what they move, loops, kills, rotations, side-by-side tweens and vanished targets.
#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "tween_fixture.hpp"

namespace {

using rt::Ease;
using rt::LoopType;
using rt::RotateMode;
using tween_tests::TweenTest;

void expect_vec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Moves : public TweenTest {};

TEST_F(Moves, EachChannelMovesOnlyWhatItNames) {
    rt::Object& parent = world->create_object("Parent");
    parent.set_local_position({100, 0, 0});
    obj.set_parent(&parent, false);
    obj.set_local_position({1, 2, 3});

    tweens.move(obj, {110, 0, 0}, 1.0).ease(Ease::Linear);  // world position: local (1,2,3) -> (10,0,0)
    advance(0.5);
    expect_vec(obj.position(), {105.5f, 1, 1.5f});
    advance(0.5);
    expect_vec(obj.local_position(), {10, 0, 0});

    tweens.move_local_axis(obj, rt::Axis::Y, 4, 1.0).ease(Ease::Linear);
    tweens.move_local_axis(obj, rt::Axis::Z, -2, 0.5).ease(Ease::Linear);
    advance(0.5);
    expect_vec(obj.local_position(), {10, 2, -2});  // the two axes run side by side, x untouched
    advance(0.5);
    expect_vec(obj.local_position(), {10, 4, -2});

    tweens.scale(obj, 3.0f, 0.5).ease(Ease::Linear);
    advance(0.25);
    expect_vec(obj.local_scale(), {2, 2, 2});
    expect_no_errors();
}

TEST_F(Moves, StartValuesAreReadWhenTheDelayEnds) {
    tweens.move_local(obj, {10, 0, 0}, 1.0).ease(Ease::Linear).delay(0.5);
    advance(0.25);
    obj.set_local_position({4, 0, 0});  // moved by someone else while the tween waits
    advance(0.25);
    EXPECT_FLOAT_EQ(x(), 4.0f);
    advance(0.5);
    EXPECT_NEAR(x(), 7.0f, 1e-4f);
}

TEST_F(Moves, ValuesThroughGetterAndSetter) {
    glm::vec2 anchored{0, -250};
    float alpha = 1;
    tweens
        .to(
            &obj, [&] { return anchored; }, [&](glm::vec2 v) { anchored = v; }, glm::vec2(0, 750), 1.0)
        .ease(Ease::Linear);
    tweens
        .to(
            &obj, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5)
        .ease(Ease::Linear);
    std::vector<int> shown;
    tweens.value(&obj, 0, 250, 1.0, [&](float v) { shown.push_back(static_cast<int>(v)); })
        .ease(Ease::Linear);
    advance(0.25);
    EXPECT_NEAR(anchored.y, 0.0f, 1e-3f);
    EXPECT_NEAR(alpha, 0.5f, 1e-5f);
    advance(0.75);
    EXPECT_NEAR(anchored.y, 750.0f, 1e-3f);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    EXPECT_EQ(shown, (std::vector<int>{31, 62, 93, 125, 156, 187, 218, 250}));
}

class Loops : public TweenTest {};

TEST_F(Loops, YoyoGoesThereAndBackToTheScaleItStartedFrom) {
    int completions = 0;
    rt::Tween t = tweens.scale(obj, 1.2f, 0.5).ease(Ease::Linear).loops(2, LoopType::Yoyo).on_complete([&] {
        ++completions;
    });
    const float expected[] = {1.05f, 1.1f, 1.15f, 1.2f, 1.15f, 1.1f, 1.05f, 1.0f};
    for (float e : expected) {
        advance(0.125);
        EXPECT_NEAR(sx(), e, 1e-5f);
    }
    EXPECT_FALSE(t.is_active());
    EXPECT_EQ(completions, 1);
    advance(1);
    EXPECT_NEAR(sx(), 1.0f, 1e-5f);
}

TEST_F(Loops, RestartBeginsEveryCycleFromTheStartValues) {
    rt::Tween t = tweens.move_local(obj, {8, 0, 0}, 0.5).ease(Ease::Linear).loops(3, LoopType::Restart);
    advance(0.25);
    EXPECT_NEAR(x(), 4.0f, 1e-5f);
    advance(0.375);  // 0.125 into the second cycle
    EXPECT_NEAR(x(), 2.0f, 1e-5f);
    advance(0.875);  // end of the third cycle
    EXPECT_NEAR(x(), 8.0f, 1e-5f);
    EXPECT_FALSE(t.is_active());
}

TEST_F(Loops, ForeverKeepsGoingUntilKilledAndCompletionEndsTheCurrentCycle) {
    int completions = 0;
    rt::Tween t =
        tweens.move_local(obj, {1, 0, 0}, 1.0).ease(Ease::Linear).loops(-1, LoopType::Yoyo).on_complete([&] {
            ++completions;
        });
    advance(11.25);  // the twelfth cycle runs backwards
    EXPECT_TRUE(t.is_active());
    EXPECT_NEAR(x(), 0.75f, 1e-4f);
    t.kill(true);
    EXPECT_NEAR(x(), 0.0f, 1e-5f);  // the backwards cycle ends at the start
    EXPECT_EQ(completions, 1);
}

class Kills : public TweenTest {};

TEST_F(Kills, WithoutCompletionTheValueStaysAndNoCompletionRuns) {
    int completions = 0;
    rt::Tween t =
        tweens.move_local(obj, {10, 0, 0}, 1.0).ease(Ease::Linear).on_complete([&] { ++completions; });
    advance(0.25);
    t.kill();
    EXPECT_FALSE(t.is_active());
    advance(1);
    EXPECT_NEAR(x(), 2.5f, 1e-5f);
    EXPECT_EQ(completions, 0);
    t.kill(true);  // an ended tween ignores later kills
    EXPECT_NEAR(x(), 2.5f, 1e-5f);
    EXPECT_EQ(completions, 0);
}

TEST_F(Kills, WithCompletionJumpsToTheEndAndRunsTheCompletionOnce) {
    int completions = 0;
    rt::Tween t = tweens.move_local(obj, {10, 0, 0}, 1.0).on_complete([&] { ++completions; });
    advance(0.25);
    t.kill(true);
    EXPECT_FLOAT_EQ(x(), 10.0f);
    EXPECT_EQ(completions, 1);
    advance(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(Kills, WithCompletionBeforeTheFirstUpdateStillReadsTheStart) {
    obj.set_local_scale(glm::vec3(2));
    rt::Tween t = tweens.scale(obj, 4.0f, 1.0).loops(2, LoopType::Yoyo);
    t.kill(true);
    EXPECT_FLOAT_EQ(sx(), 2.0f);  // two yoyo cycles end where they began
}

TEST_F(Kills, KillAllStopsOnlyTheTweensMadeOnThatTarget) {
    rt::Object& other = world->create_object("Other");
    float owned_value = 0;
    tweens.move_local(obj, {10, 0, 0}, 1.0).ease(Ease::Linear);
    tweens.scale(obj, 2.0f, 1.0).ease(Ease::Linear);
    tweens.to(
        &obj, [&] { return owned_value; }, [&](float v) { owned_value = v; }, 1.0f, 1.0);
    rt::Tween kept = tweens.move_local(other, {10, 0, 0}, 1.0).ease(Ease::Linear);
    advance(0.5);
    EXPECT_EQ(tweens.kill_all(obj), 3);
    advance(0.25);
    EXPECT_NEAR(x(), 5.0f, 1e-5f);
    EXPECT_NEAR(sx(), 1.5f, 1e-5f);
    EXPECT_TRUE(kept.is_active());
    EXPECT_NEAR(other.local_position().x, 7.5f, 1e-5f);
    EXPECT_EQ(tweens.kill_all(obj, true), 0);
}

TEST_F(Kills, AnOldHandleNeverReachesTheTweenThatReusedItsSlot) {
    rt::Tween first = tweens.move_local(obj, {1, 0, 0}, 0.125);
    advance(0.25);  // ended and released
    rt::Tween second = tweens.move_local(obj, {10, 0, 0}, 1.0).ease(Ease::Linear);
    EXPECT_FALSE(first.is_active());
    EXPECT_NE(first.id(), second.id());
    first.kill(true);
    EXPECT_TRUE(second.is_active());
    advance(0.5);
    EXPECT_NEAR(x(), 5.5f, 1e-5f);
}

class Rotations : public TweenTest {
  protected:
    float z_angle() const { return obj.local_euler_angles().z; }
};

TEST_F(Rotations, FullTurnModeTurnsOnceAndEndsWhereItBegan) {
    tweens.rotate_local(obj, {0, 0, 360}, 1.0, RotateMode::Beyond360).ease(Ease::Linear);
    const float expected[] = {45, 90, 135, 180, 225, 270, 315};
    for (float e : expected) {
        advance(0.125);
        EXPECT_NEAR(z_angle(), e, 1e-2f);
    }
    advance(0.125);
    EXPECT_NEAR(std::fmod(z_angle() + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-2f);
}

TEST_F(Rotations, AFullTurnBackAfterAFullTurnTurnsAgain) {
    // The cog: -360 to fold out, then +360 to fold in.
    tweens.rotate_local(obj, {0, 0, -360}, 0.5, RotateMode::Beyond360).ease(Ease::Linear);
    advance(0.25);
    EXPECT_NEAR(z_angle(), 180.0f, 1e-2f);
    advance(0.25);
    tweens.rotate_local(obj, {0, 0, 360}, 0.5, RotateMode::Beyond360).ease(Ease::Linear);
    advance(0.125);
    EXPECT_NEAR(z_angle(), 90.0f, 1e-2f);
    advance(0.125);
    EXPECT_NEAR(z_angle(), 180.0f, 1e-2f);
}

TEST_F(Rotations, ShortestModeTakesAFullTurnTargetAsNoTurn) {
    tweens.rotate_local(obj, {0, 0, 360}, 1.0).ease(Ease::Linear);
    advance(0.5);
    EXPECT_NEAR(std::fabs(glm::dot(obj.local_rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

TEST_F(Rotations, ShortestModeTurnsTheShortWayRound) {
    obj.set_local_euler_angles({0, 350, 0});
    tweens.rotate_local(obj, {0, 30, 0}, 1.0).ease(Ease::Linear);
    advance(0.5);
    EXPECT_NEAR(obj.local_euler_angles().y, 10.0f, 1e-2f);
}

TEST_F(Rotations, LookAtTurnsTheForwardAxisTowardThePointAboutTheWorldUp) {
    obj.set_position({1, 0, 1});
    tweens.look_at(obj, {11, 0, 1}, 0.5).ease(Ease::Linear);
    advance(0.25);
    expect_vec(obj.forward(), glm::normalize(glm::vec3(1, 0, 1)), 1e-3f);
    advance(0.25);
    expect_vec(obj.forward(), {1, 0, 0}, 1e-3f);
    expect_vec(obj.up(), {0, 1, 0}, 1e-3f);
}

TEST_F(Rotations, LookAtAPointStraightAboveTurnsNothing) {
    obj.set_euler_angles({0, 90, 0});
    tweens.look_at(obj, {0, 10, 0}, 0.25);
    advance(0.5);
    expect_vec(obj.forward(), {1, 0, 0}, 1e-4f);
}

class SideBySide : public TweenTest {};

TEST_F(SideBySide, TheTweenStartedLastStandsWhileBothRun) {
    tweens.move_local(obj, {10, 0, 0}, 1.0).ease(Ease::Linear);
    advance(0.25);
    rt::Tween later = tweens.move_local(obj, {-10, 0, 0}, 0.5).ease(Ease::Linear);
    advance(0.25);
    // The later one began in the frame after its creation, from the 3.75 the first had just written there,
    // and is half way now.
    EXPECT_NEAR(x(), 3.75f + (-10.0f - 3.75f) * 0.5f, 1e-4f);
    advance(0.25);
    EXPECT_FALSE(later.is_active());
    EXPECT_NEAR(x(), -10.0f, 1e-4f);
    advance(0.25);  // neither stopped the other: the first one finishes its own course
    EXPECT_NEAR(x(), 10.0f, 1e-4f);
}

TEST_F(SideBySide, TweensStartedInOneFrameApplyInCreationOrder) {
    tweens.scale(obj, 3.0f, 0.5);
    tweens.scale(obj, 0.0f, 0.5);
    advance(0.5);
    EXPECT_FLOAT_EQ(sx(), 0.0f);
}

class VanishedTargets : public TweenTest {};

TEST_F(VanishedTargets, ADestroyedTargetEndsTheTweenQuietly) {
    int calls = 0;
    rt::Tween t =
        tweens.move_local(obj, {10, 0, 0}, 1.0).on_update([&] { ++calls; }).on_complete([&] { ++calls; });
    advance(0.25);
    const int before = calls;
    world->destroy(obj);
    advance(0.25);
    EXPECT_FALSE(t.is_active());
    EXPECT_EQ(calls, before);
    EXPECT_EQ(tweens.active_count(), 0u);
    expect_no_errors();
}

TEST_F(VanishedTargets, ADestroyedOwnerOrLinkEndsAValueTween) {
    float value = 0;
    rt::Object& owner = world->create_object("Owner");
    rt::Object& link = world->create_object("Link");
    rt::Tween owned = tweens.to(
        &owner, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0);
    rt::Tween linked = tweens.value(nullptr, 0, 1, 1.0, [&](float v) { value = v; }).link(link);
    advance(0.25);
    world->destroy(owner);
    world->destroy(link);
    const float at_destruction = value;
    advance(0.5);
    EXPECT_FALSE(owned.is_active());
    EXPECT_FALSE(linked.is_active());
    EXPECT_FLOAT_EQ(value, at_destruction);
}

class Callbacks : public TweenTest {};

TEST_F(Callbacks, AFailingCallbackIsLoggedOnceAndOtherTweensGoOn) {
    tweens.move_local(obj, {1, 0, 0}, 0.5).on_update([] { throw std::runtime_error("boom"); });
    rt::Object& other = world->create_object("Other");
    tweens.move_local(other, {10, 0, 0}, 0.5).ease(Ease::Linear);
    advance(0.5);
    EXPECT_FLOAT_EQ(other.local_position().x, 10.0f);
    EXPECT_FLOAT_EQ(x(), 1.0f);
    EXPECT_EQ(world->log().error_count(), 1);
}

TEST_F(Callbacks, AFailingSetterEndsItsTweenAloneAndIsLoggedOnce) {
    // A setter that calls through a null reference must not hold up the tweens after it.
    rt::Ref<rt::Object> gone;
    tweens.to(
        nullptr, [] { return 0.0f; },
        [&](float v) {
            gone->set_local_position({v, 0, 0});
        },
        1.0f, 0.5);
    rt::Object& other = world->create_object("Other");
    tweens.move_local(other, {10, 0, 0}, 0.5).ease(Ease::Linear);
    advance(0.5);
    EXPECT_FLOAT_EQ(other.local_position().x, 10.0f);
    EXPECT_EQ(world->log().error_count(), 1);
    EXPECT_EQ(tweens.active_count(), 0u);
}

TEST_F(Callbacks, ATweenMadeInACallbackStartsOnTheNextFrame) {
    tweens.move_local(obj, {1, 0, 0}, 0.125).on_complete([&] {
        tweens.move_local(obj, {9, 0, 0}, 0.25).ease(Ease::Linear);
    });
    advance(0.125);
    EXPECT_FLOAT_EQ(x(), 1.0f);
    advance(0.125);
    EXPECT_NEAR(x(), 5.0f, 1e-5f);
}

TEST_F(Callbacks, KillingItselfFromItsOwnUpdateStopsAtOnce) {
    int completions = 0;
    rt::Tween t;
    t = tweens.move_local(obj, {10, 0, 0}, 1.0)
            .ease(Ease::Linear)
            .on_update([&] { t.kill(); })
            .on_complete([&] { ++completions; });
    advance(0.5);
    EXPECT_NEAR(x(), 1.25f, 1e-5f);
    EXPECT_EQ(completions, 0);
}

}  // namespace
