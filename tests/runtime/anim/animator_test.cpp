// The animator's state machine: bool transitions, trigger consumption, exit times, any-state transitions,
// resets on deactivation, the record of fired triggers, and parameter-name errors.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim_fixture.hpp"
#include "runtime/reflect/values.hpp"

namespace {

using anim_tests::AnimTest;
using Strings = std::vector<std::string>;

// These tests set parameters on one animator and count 0.125 s frames until the state changes.
// Setting a parameter moves nothing by itself; the next frame evaluates the graph, takes at most
// one transition, and consumes the trigger that fired it.
class Transitions : public AnimTest {};

// The list of entered states begins with the default state, and holding Walk for a further second
// adds no second "walk" entry.
TEST_F(Transitions, BoolsMoveBetweenStatesInTheFrameTheyAreSet) {
    rt::Animator& a = load_hero();
    EXPECT_EQ(a.current_state(), "idle");
    a.set_bool("Walk", true);
    advance(step);
    EXPECT_EQ(a.current_state(), "walk");
    advance(1);
    EXPECT_EQ(a.current_state(), "walk");  // a bool holds; it is not consumed
    a.set_bool("Walk", false);
    advance(step);
    EXPECT_EQ(a.current_state(), "idle");
    EXPECT_EQ(a.entered_states(), (Strings{"idle", "walk", "idle"}));
}

// On a trigger, get_bool tells whether it is still pending. The frame that enters cheer leaves the
// state's time at 0, so one more frame gives exactly 0.125; a restart would have put it back to 0.
TEST_F(Transitions, ATriggerIsConsumedByTheTransitionItFires) {
    rt::Animator& a = load_hero();
    a.set_trigger("Cheer");
    EXPECT_TRUE(a.get_bool("Cheer"));
    advance(step);
    EXPECT_EQ(a.current_state(), "cheer");
    EXPECT_FALSE(a.get_bool("Cheer"));
    advance(step);
    EXPECT_NEAR(a.state_time(), step, 1e-9);  // not fired again: the state keeps playing
}

// Walk and Jump are both set before the next frame, yet it only reaches walk. Jump is taken one
// frame later, because a single frame does not chain idle to walk to jump.
TEST_F(Transitions, ATriggerNoTransitionCanTakeStaysSetUntilOneCan) {
    rt::Animator& a = load_hero();
    a.set_trigger("Jump");  // only walk can jump
    advance(0.5);
    EXPECT_EQ(a.current_state(), "idle");
    EXPECT_TRUE(a.get_bool("Jump"));
    a.set_bool("Walk", true);
    advance(step);
    EXPECT_EQ(a.current_state(), "walk");
    advance(step);
    EXPECT_EQ(a.current_state(), "jump");
    EXPECT_FALSE(a.get_bool("Jump"));
}

// Four frames are enough to expose a trigger that survived the reset: walk would be entered in the
// first and jump in the second, and the 0.5 s jump would still be playing at the end.
TEST_F(Transitions, ResetTriggerClearsAPendingTrigger) {
    rt::Animator& a = load_hero();
    a.set_trigger("Jump");
    a.reset_trigger("Jump");
    a.set_bool("Walk", true);
    advance(0.5);
    EXPECT_EQ(a.current_state(), "walk");
}

// Cheer can fire from any state, so if clearing it had failed, the first frame would already have
// left idle.
TEST_F(Transitions, SetBoolOnATriggerSetsOrClearsIt) {
    rt::Animator& a = load_hero();
    a.set_bool("Cheer", true);
    a.set_bool("Cheer", false);
    advance(step);
    EXPECT_EQ(a.current_state(), "idle");
    a.set_bool("Cheer", true);
    advance(step);
    EXPECT_EQ(a.current_state(), "cheer");
}

// The entering frame does not count towards the clip. Seven more frames bring it to 0.875 s, short
// of the exit time, and the eighth reaches 1.0 and leaves.
TEST_F(Transitions, ExitTimeHoldsTheTransitionUntilTheClipHasPlayed) {
    rt::Animator& a = load_hero();
    a.set_trigger("Cheer");
    advance(step);  // entered cheer (a 1 s clip)
    advance(1.0 - step);
    EXPECT_EQ(a.current_state(), "cheer");
    advance(step);
    EXPECT_EQ(a.current_state(), "idle");
}

// Two frames are needed to get to jump, one for each transition. Four frames at speed 2 then play
// 4 * 0.125 * 2 = 1.0 s of the clip, so the exit comes after half a second. Walk is still true, so
// the animator stays in walk on its return.
TEST_F(Transitions, StateSpeedScalesTheExitTime) {
    rt::Animator& a = load_hero();
    a.set_bool("Walk", true);
    a.set_trigger("Jump");
    advance(2 * step);
    EXPECT_EQ(a.current_state(), "jump");  // the 1 s clip at speed 2
    advance(0.5);
    EXPECT_EQ(a.current_state(), "walk");
}

// Wave has no transitions of its own, so only an any-state one can leave it. When Cheer takes
// over, the pending Wave does not wait for the end of the cheer clip: its transition has no exit
// time and fires in the very next frame.
TEST_F(Transitions, AnyStateTransitionsWinOverTheStatesOwnAndRestartOnlyWhenAllowed) {
    rt::Animator& a = load_hero();
    a.set_bool("Walk", true);
    advance(step);
    a.set_trigger("Jump");
    a.set_trigger("Wave");  // both can fire from walk: the any-state one goes first
    advance(step);
    EXPECT_EQ(a.current_state(), "wave");
    advance(0.5);
    a.set_trigger("Wave");  // already waving and no "to_self": not restarted, the trigger waits
    advance(step);
    EXPECT_NEAR(a.state_time(), 0.5 + step, 1e-9);
    EXPECT_TRUE(a.get_bool("Wave"));
    a.set_trigger("Cheer");
    advance(step);
    EXPECT_EQ(a.current_state(), "cheer");
    advance(step);
    EXPECT_EQ(a.current_state(), "wave");  // the waiting trigger fires as soon as it can
}

// These tests cover what survives hiding the object, disabling the component and destroying the
// object.
class Lifecycle : public AnimTest {};

// One frame takes Walk but leaves Jump pending, so both kinds of parameter have something to lose.
// The values are read with no frame in between, which shows that the reset happens inside
// set_active(false). A reset on activation instead would drop the Cheer set while hidden.
TEST_F(Lifecycle, DeactivationReturnsToTheDefaultStateAndValues) {
    rt::Animator& a = load_hero();
    a.set_bool("Walk", true);
    a.set_trigger("Jump");
    advance(step);
    a.object().set_active(false);
    EXPECT_EQ(a.current_state(), "idle");
    EXPECT_FALSE(a.get_bool("Walk"));
    EXPECT_FALSE(a.get_bool("Jump"));
    a.set_trigger("Cheer");  // set while hidden: kept for the next activation
    a.object().set_active(true);
    advance(step);
    EXPECT_EQ(a.current_state(), "cheer");
}

// The second that passes while the object is hidden must not change the state or the parameters
// either.
TEST_F(Lifecycle, KeepStateOnDisableKeepsEverything) {
    rt::Animator& a = load_hero(R"(, "keep_state_on_disable": true)");
    a.set_bool("Walk", true);
    advance(step);
    a.object().set_active(false);
    advance(1);
    a.object().set_active(true);
    EXPECT_EQ(a.current_state(), "walk");
    EXPECT_TRUE(a.get_bool("Walk"));
}

// The "bools" in the scene replace false as the value a reset goes back to, so Walk reads true
// right after deactivation.
TEST_F(Lifecycle, InitialBoolsFromContentApplyAtStartAndAfterEachReset) {
    rt::Animator& a = load_hero(R"(, "bools": {"Walk": true})");
    advance(step);
    EXPECT_EQ(a.current_state(), "walk");
    a.object().set_active(false);
    EXPECT_TRUE(a.get_bool("Walk"));
}

// Disabling the component stops evaluation but not set_trigger: Cheer stays pending through four
// frames and fires in the first one after enabling. After destroy the reference must not be used,
// so the last checks go through the service and the world.
TEST_F(Lifecycle, InactiveAndDestroyedAnimatorsDoNotAdvance) {
    rt::Animator& a = load_hero();
    a.set_enabled(false);
    a.set_trigger("Cheer");
    advance(0.5);
    EXPECT_EQ(a.current_state(), "idle");
    a.set_enabled(true);
    advance(step);
    EXPECT_EQ(a.current_state(), "cheer");
    world->destroy(a.object());
    advance(step);
    EXPECT_EQ(service().animator_count(), 0u);
    expect_no_errors();
}

// These tests cover the service's shared list of fired triggers, which callers read from a cursor
// they took earlier.
class Record : public AnimTest {};

// A trigger is recorded when it is set, not when a transition consumes it. Wave is listed although
// Cheer wins the only frame, and the last Cheer is listed before any frame has seen it.
TEST_F(Record, FiredTriggersAreListedPerAnimatorAndSinceACursor) {
    rt::Animator& a = load_hero();
    const std::size_t start = service().cursor();
    a.set_trigger("Cheer");
    a.set_trigger("Wave");
    const std::size_t middle = service().cursor();
    advance(step);
    a.set_trigger("Cheer");
    EXPECT_EQ(a.fired_triggers(), (Strings{"Cheer", "Wave", "Cheer"}));
    const auto all = service().fired_since(start);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].object, "Hero");
    EXPECT_EQ(all[1].what, "Wave");
    const auto later = service().fired_since(middle);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].what, "Cheer");
    EXPECT_TRUE(service().fired_since(service().cursor()).empty());
}

// The cursor counts entries ever recorded, not entries kept. Six triggers with room for four drop
// the first two: reading from start gives the four that remain, and reading from start + 5 still
// gives just the sixth.
TEST_F(Record, TheOldestEntriesGoButCursorsStayValid) {
    rt::Animator& a = load_hero();
    service().max_kept = 4;
    const std::size_t start = service().cursor();
    for (int i = 0; i < 6; ++i) a.set_trigger(i % 2 ? "Wave" : "Cheer");
    EXPECT_EQ(service().cursor(), start + 6);
    EXPECT_EQ(service().fired_since(start).size(), 4u);
    EXPECT_EQ(service().fired_since(start + 5).size(), 1u);
}

// Bone poses are computed only on request, separately from the state machine.
class Poses : public AnimTest {};

// The quaternion (1, 0, 0, 0) has w first and is the identity. Exact comparison works because
// nothing has been computed into it.
TEST_F(Poses, HeadlessRunsLeaveEveryBoneAtRest) {
    rt::Animator& a = load_hero();
    a.set_bool("Walk", true);
    advance(0.5);
    EXPECT_EQ(a.bone_pose("leg_l").rotation, glm::quat(1, 0, 0, 0));
}

TEST_F(Poses, WalkingSwingsTheLegsOppositeWaysAndCrossFadesIntoIdle) {
    rt::Animator& a = load_hero();
    service().evaluate_poses = true;
    a.set_bool("Walk", true);
    advance(step);
    // These two frames also outlast the fade from idle, so the pose is the walk's alone.
    advance(0.25);  // a quarter of the walk cycle: the legs at their widest
    const glm::vec3 down(0, -1, 0);
    // Rotating a straight-down vector by the leg's rotation gives a z of 0 for a straight leg,
    // positive when it swings forward and negative when it swings back.
    auto foot_z = [&](const char* leg) { return (a.bone_pose(leg).rotation * down).z; };
    EXPECT_GT(foot_z("leg_l"), 0.45f);   // forward
    EXPECT_LT(foot_z("leg_r"), -0.45f);  // back
    EXPECT_EQ(a.bone_pose("tail").rotation, glm::quat(1, 0, 0, 0));

    a.set_bool("Walk", false);
    advance(step);  // into idle, whose legs stand straight, with a 0.15 s cross-fade
    EXPECT_GT(foot_z("leg_l"), 0.01f);
    EXPECT_LT(foot_z("leg_l"), 0.45f);
    // The fade is longer than one 0.125 s frame but shorter than two, so the leg lies between the
    // poses after the first and has reached idle's after the second.
    advance(step);
    EXPECT_NEAR(foot_z("leg_l"), 0.0f, 1e-6f);
}

// Mistakes in content must stop the load with a message that locates them; mistakes in code are
// reported when the call is made.
class ParameterErrors : public AnimTest {};

TEST_F(ParameterErrors, AnUnknownNameInContentFailsTheLoad) {
    write_content("scenes/main", R"({"objects": [{"name": "Hero", "components": [
        {"type": "Animator", "graph": "anims/Test", "bools": {"Run": true}}]}]})");
    // A try block is used because the message is checked as well as the type. FAIL() returns from
    // the test rather than throwing, so the handler cannot swallow it.
    try {
        world->load_scene(0);
        FAIL() << "loaded";
    } catch (const rt::ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("scenes/main.json"), std::string::npos) << what;
        EXPECT_NE(what.find("/components/0/bools/Run"), std::string::npos) << what;
        EXPECT_NE(what.find("no parameter \"Run\""), std::string::npos) << what;
    }
}

// The broken graph declares no parameters, so "Ghost" cannot resolve. The message must give the
// scene field that asked for the graph and the spot inside the graph file.
TEST_F(ParameterErrors, ABadGraphFailsTheLoadNamingBothPlaces) {
    write_content("anims/Broken", R"({"states": [{"name": "a", "clip": "idle"}],
        "transitions": [{"from": "*", "to": "a", "when": {"Ghost": true}}]})");
    write_content("scenes/main", R"({"objects": [{"name": "Hero", "components": [
        {"type": "Animator", "graph": "anims/Broken"}]}]})");
    try {
        world->load_scene(0);
        FAIL() << "loaded";
    } catch (const rt::ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("/components/0/graph"), std::string::npos) << what;
        EXPECT_NE(what.find("anims/Broken.json: /transitions/0/when/Ghost"), std::string::npos) << what;
    }
}

TEST_F(ParameterErrors, GraphsLiveUnderAnims) {
    write_content("scenes/main", R"({"objects": [{"name": "Hero", "components": [
        {"type": "Animator", "graph": "prefabs/Test"}]}]})");
    EXPECT_THROW(world->load_scene(0), rt::ContentError);
}

// Debug builds raise the mistake; release builds ignore the call and say the same in a warning.
TEST_F(ParameterErrors, AnUnknownNameAtRunTimeIsALogicErrorNamingParameterGraphAndObject) {
    rt::Animator& a = load_hero();
#ifdef NDEBUG
    a.set_trigger("Jmup");
    ASSERT_FALSE(world->log().entries().empty());
    const std::string& what = world->log().entries().back().text;
    EXPECT_EQ(world->log().entries().back().level, rt::LogLevel::Warning);
    EXPECT_NE(what.find("\"Jmup\""), std::string::npos) << what;
    EXPECT_NE(what.find("anims/Test"), std::string::npos) << what;
    EXPECT_NE(what.find("'Hero'"), std::string::npos) << what;
    a.set_bool("Run", true);
    // Walk exists but is a bool, so it is refused like an unknown name. Ignored calls leave no
    // entry in the fired list.
    a.set_trigger("Walk");
    EXPECT_TRUE(a.fired_triggers().empty());
    // The checks below expect exceptions, which this build does not raise.
    return;
#endif
    try {
        a.set_trigger("Jmup");
        FAIL() << "accepted";
    } catch (const std::logic_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("\"Jmup\""), std::string::npos) << what;
        EXPECT_NE(what.find("anims/Test"), std::string::npos) << what;
        EXPECT_NE(what.find("'Hero'"), std::string::npos) << what;
    }
    EXPECT_THROW(a.set_bool("Run", true), std::logic_error);
    EXPECT_THROW(a.get_bool("Run"), std::logic_error);
    EXPECT_THROW(a.set_trigger("Walk"), std::logic_error);  // a bool, not a trigger
    // play takes a state name, and the graph has no state "dance".
    EXPECT_THROW(a.play("dance"), std::logic_error);
    EXPECT_TRUE(a.fired_triggers().empty());
}

// A component that fires a trigger by name every frame.
class TriggerPoker : public rt::Component {
  public:
    std::string trigger;
    // Needs an Animator on the same object, since the result of the lookup is used unchecked.
    void update() override { get_component<rt::Animator>()->set_trigger(trigger); }
};

TEST_F(ParameterErrors, TheFrameLoopLogsARunTimeMistakeOnce) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds warn about the mistake instead of raising it to the frame loop";
#endif
    // The type has to be registered before a scene that names it is loaded.
    rt::registry().add<TriggerPoker>("TriggerPoker").field("trigger", &TriggerPoker::trigger);
    write_content("scenes/main", R"({"objects": [{"name": "Hero", "components": [
        {"type": "Animator", "graph": "anims/Test"}, {"type": "TriggerPoker", "trigger": "Chear"}]}]})");
    world->load_scene(0);
    // Four frames repeat the same mistake. The loop has to survive each one, and the log must
    // still count a single error.
    advance(0.5);
    ASSERT_EQ(world->log().error_count(), 1);
    const std::string& text = world->log().entries().back().text;
    EXPECT_NE(text.find("\"Chear\""), std::string::npos) << text;
    EXPECT_NE(text.find("anims/Test"), std::string::npos) << text;
}

}  // namespace
