// The lifecycle rules the game relies on: creation, start points, activation, destruction, references.
#include <gtest/gtest.h>

#include "recorder.hpp"
#include "tests/support/world_fixture.hpp"

using core_tests::journal;
using core_tests::Recorder;

namespace {

// Most tests build a small world, from a JSON scene or directly, and let Recorder components write
// "label:event" notes into a shared journal. They then load, step frames or destroy things and
// compare the notes with the exact order expected. The journal is global and outlives any world,
// so setup empties it and tests often discard earlier notes before the step they examine. Physics
// steps are 20 ms long and leftover time is carried over, so frame lengths are chosen to include
// or avoid them. Work asked for inside a frame may be put off to its end, while the same request
// outside a frame takes effect at once.
class Lifecycle : public testing_support::WorldTest {
protected:
    void SetUp() override {
        core_tests::register_test_types();
        journal().clear();
        world->set_build_scenes({"main"});
    }
    // The search includes inactive objects, and a missing name throws from at() instead of giving
    // a null pointer.
    Recorder& recorder(const std::string& object_name) {
        auto* o = world->find_all(object_name, true).at(0);
        return *o->get_component<Recorder>();
    }
    // Reading also empties the journal, so each check sees only what happened since the last one.
    // A bare call throws away notes from the preparation.
    std::vector<std::string> take() { return std::exchange(journal(), {}); }
};

using Strings = std::vector<std::string>;

TEST_F(Lifecycle, LoadAwakensAndEnablesThenStartsAtTheFirstStartPoint) {
    write_content("scenes/main", R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b", "enabled": false}]},
        {"name": "C", "active": false, "components": [{"type": "Recorder", "label": "c"}]}]})");
    world->load_scene(0);
    // B is active but its component is disabled, so it is awakened and not enabled. C is inactive
    // and gets neither call.
    EXPECT_EQ(take(), (Strings{"a:awake", "a:enable", "b:awake"}));
    world->step_frame(0.01);  // no physics step at 10 ms
    EXPECT_EQ(take(), (Strings{"a:start", "a:update", "a:late"}));
    expect_no_errors();
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnItsFirstActivation) {
    write_content("scenes/main", R"({"objects": [
        {"name": "P", "active": false, "children": [{"name": "C", "components": [{"type": "Recorder", "label": "c", "log_updates": false}]}]}]})");
    world->load_scene(0);
    frames(2);
    EXPECT_TRUE(take().empty());
    // The plain find skips inactive objects, so the lookup has to ask for them explicitly.
    world->find_all("P", true)[0]->set_active(true);
    EXPECT_EQ(take(), (Strings{"c:awake", "c:enable"}));  // start waits for the next start point
    world->step_frame(0.01);
    EXPECT_EQ(take(), (Strings{"c:start"}));
    world->find("P")->set_active(false);
    world->find_all("P", true)[0]->set_active(true);
    EXPECT_EQ(take(), (Strings{"c:disable", "c:enable"}));  // awake and start only once
    world->step_frame(0.01);
    EXPECT_TRUE(take().empty());
}

TEST_F(Lifecycle, InstanceMadeDuringUpdateStartsAfterTheCallerFinished) {
    write_content("scenes/main", R"({"objects": [{"name": "Spawner", "components": [{"type": "Recorder", "label": "s", "log_updates": false}]}]})");
    write_content("prefabs/Thing", R"({"object": {"name": "Thing", "components": [{"type": "Recorder", "label": "t"}]}})");
    world->load_scene(0);
    world->step_frame(0.01);
    take();
    Recorder& s = recorder("Spawner");
    // The callback clears itself after one run, so the later frame shows only the new object's own
    // events.
    s.on_update = [&](Recorder& self) {
        world->instantiate("prefabs/Thing", {1, 0, 2});
        // This note comes after the newcomer's awake and enable, which shows that both run inside
        // instantiate, before it returns.
        self.note("spawned");
        self.on_update = nullptr;
    };
    world->step_frame(0.01);
    // The newcomer is created at once but neither starts nor updates in the frame that made it.
    EXPECT_EQ(take(), (Strings{"t:awake", "t:enable", "s:spawned"}));
    world->step_frame(0.01);
    EXPECT_EQ(take(), (Strings{"t:start", "t:update", "t:late"}));
    EXPECT_EQ(world->find("Thing")->position(), glm::vec3(1, 0, 2));
}

TEST_F(Lifecycle, StartComesBeforeTheFirstPhysicsStep) {
    write_content("scenes/main", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})");
    world->load_scene(0);
    take();
    // Exactly one physics step fits in this frame, and the component must be started before that
    // step runs.
    world->step_frame(0.02);
    EXPECT_EQ(take(), (Strings{"a:start", "a:fixed", "a:update", "a:late"}));
    world->step_frame(0.045);  // two steps, remainder carried
    EXPECT_EQ(take(), (Strings{"a:fixed", "a:fixed", "a:update", "a:late"}));
    world->step_frame(0.015);  // 0.005 carried + 0.015 = one step
    EXPECT_EQ(take(), (Strings{"a:fixed", "a:update", "a:late"}));
}

TEST_F(Lifecycle, DestructionIsDeferredButReferencesDieAtOnce) {
    write_content("scenes/main", R"({"objects": [
        {"name": "Killer", "components": [{"type": "Recorder", "label": "k", "log_updates": false}]},
        {"name": "Victim", "components": [{"type": "Recorder", "label": "v"}],
         "children": [{"name": "Kid", "components": [{"type": "Recorder", "label": "kid", "log_updates": false}]}]}]})");
    world->load_scene(0);
    world->step_frame(0.004);  // short frames: no physics step in this test
    take();
    // One reference is to the object itself and one to a component of its child, so the test
    // covers references into the whole subtree.
    rt::Ref<rt::Object> victim = world->find("Victim");
    rt::Ref<Recorder> kid = world->find("Kid")->get_component<Recorder>();
    recorder("Killer").on_update = [&](Recorder& self) {
        // The objects remain in memory until the frame ends, but both references must already read
        // as null on the next lines.
        world->destroy(*victim);
        self.note(victim ? "alive" : "null");
        self.note(kid ? "kid alive" : "kid null");
        self.on_update = nullptr;
    };
    world->step_frame(0.004);
    // Destroyed later in the list than the killer: no update, no late update; cleanup at the frame's end.
    EXPECT_EQ(take(), (Strings{"k:null", "k:kid null", "v:disable", "v:destroy", "kid:disable", "kid:destroy"}));
    // Inactive objects are included in the search, so the victim has really gone and is not merely
    // hidden.
    EXPECT_EQ(world->find_all("Victim", true).size(), 0u);
    // Using a dead reference throws instead of reading freed memory, which lets the frame loop
    // contain such errors.
    EXPECT_THROW(victim->name, rt::NullReferenceError);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    write_content("scenes/main", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a", "log_updates": false}, {"type": "Singleton"}]}]})");
    world->load_scene(0);
    auto* a = world->find("A");
    // No frame is running, so the component is gone when the call returns and the checks can
    // follow directly.
    world->destroy(*a->get_component<Recorder>());
    EXPECT_EQ(a->get_component<Recorder>(), nullptr);
    EXPECT_NE(a->get_component<core_tests::Singleton>(), nullptr);
    EXPECT_EQ(a->components().size(), 1u);
}

TEST_F(Lifecycle, ComponentAddedAtRunTime) {
    write_content("scenes/main", R"({"objects": [{"name": "A"}]})");
    world->load_scene(0);
    // The object is already active, so awake and enable both run before this call returns, ahead
    // of any field the caller sets.
    auto& r = world->find("A")->add_component<Recorder>();
    r.label = "x";  // label set after awake; awake already noted under the default label
    EXPECT_EQ(take(), (Strings{"r:awake", "r:enable"}));
    world->step_frame(0.01);
    EXPECT_EQ(take(), (Strings{"x:start", "x:update", "x:late"}));
}

// Hides its object the first time it is enabled, as a panel that is already dismissed does.
struct HideOnFirstEnable : rt::Component {
    bool hidden_once = false;
    void on_enable() override {
        // The exchange gives false only on the first enabling, so a second activation leaves the
        // object visible.
        if (!std::exchange(hidden_once, true)) object().set_active(false);
    }
};

TEST_F(Lifecycle, AnObjectDeactivatedByOneOnEnableEnablesNoMoreOfItsComponents) {
    auto& o = world->create_object("O");
    o.set_active(false);
    // It is added before the Recorder so that its enabling comes first. Nothing runs yet, because
    // the object is inactive.
    o.add_component<HideOnFirstEnable>();
    o.add_component<Recorder>().label = "b";
    o.set_active(true);
    EXPECT_FALSE(o.active_in_hierarchy());
    // Awake reaches every component before the first one is enabled, so the Recorder gets its
    // awake even though the object is hidden again.
    EXPECT_EQ(take(), (Strings{"b:awake"}));
    o.set_active(true);
    // The second activation enables the Recorder for the first time and does not repeat its awake.
    EXPECT_EQ(take(), (Strings{"b:enable"}));
    o.set_active(false);
    EXPECT_EQ(take(), (Strings{"b:disable"}));
}

// Removes itself when enabled, as a duplicate of a singleton does.
struct RemoveSelfOnEnable : rt::Component {
    // The component is destroyed while its object's components are still being enabled, so that
    // pass must not skip or lose its neighbours.
    void on_enable() override { world().destroy(*this); }
};

TEST_F(Lifecycle, AComponentRemovingItselfOnActivationLeavesTheOthersToBeEnabled) {
    auto& o = world->create_object("O");
    o.set_active(false);
    o.add_component<RemoveSelfOnEnable>();
    o.add_component<Recorder>().label = "b";
    o.set_active(true);  // outside a frame, where destruction is otherwise at once
    // The removal did not cost the next component its enabling, as it would if the list closed up
    // beneath the loop.
    EXPECT_EQ(take(), (Strings{"b:awake", "b:enable"}));
    EXPECT_EQ(o.components().size(), 1u);
}

// Takes its object with it when it is removed.
struct DestroyObjectOnDestroy : rt::Component {
    // This runs while the component itself is already being destroyed, so destruction has to allow
    // being entered again.
    void on_destroy() override { world().destroy(object()); }
};

TEST_F(Lifecycle, AComponentWhoseOnDestroyDestroysItsObjectTakesTheObjectAlong) {
    auto& o = world->create_object("O");
    auto& last = o.add_component<DestroyObjectOnDestroy>();
    o.add_component<Recorder>().label = "b";
    take();
    world->destroy(last);  // outside a frame: at once, including what its on_destroy destroys
    // The Recorder is ended once, although its object's destruction began inside that of another
    // component.
    EXPECT_EQ(take(), (Strings{"b:disable", "b:destroy"}));
    EXPECT_EQ(world->find("O"), nullptr);
}

// Destroys another object when it goes, as a spawner that cleans up what it made.
struct DestroyOtherOnDestroy : rt::Component {
    rt::Ref<rt::Object> other;
    void on_destroy() override {
        // The other object may have gone first, in which case the reference reads as null and
        // nothing more is destroyed.
        if (other) world().destroy(*other);
    }
};

TEST_F(Lifecycle, TearingDownTheWorldEndsEveryComponentOnceWhateverOnDestroyDestroys) {
    auto& spawner = world->create_object("Spawner");
    auto& made = world->create_object("Made");
    made.add_component<Recorder>().label = "made";
    // During teardown the made object can be reached twice, by the world and through this
    // reference, and it must end only once.
    spawner.add_component<DestroyOtherOnDestroy>().other = &made;
    take();
    // This destroys the world itself. The journal is not part of it, so its notes can still be
    // read.
    world.reset();
    EXPECT_EQ(take(), (Strings{"made:disable", "made:destroy"}));
}

TEST_F(Lifecycle, ReloadKeepsPersistentObjectsAndRebuildsTheRest) {
    write_content("scenes/main", R"({"objects": [
        {"name": "Keeper", "components": [{"type": "Recorder", "label": "keep", "log_updates": false}]},
        {"name": "Scene", "components": [{"type": "Singleton", "value": 7}]}]})");
    world->load_scene(0);
    rt::Ref<rt::Object> keeper = world->find("Keeper");
    world->dont_destroy_on_load(*keeper);
    // The reference follows the first holder, so its death can be told apart from the class-wide
    // instance being replaced.
    rt::Ref<core_tests::Singleton> first = core_tests::Singleton::instance;
    ASSERT_TRUE(first);
    // A value different from the file's 7 shows later whether the component was rebuilt or merely
    // kept.
    first->value = 99;
    frames(2);
    take();

    world->reload_scene();  // outside a frame: at once
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(first);
    // The class-wide instance read null once its holder died, so the new one registered.
    ASSERT_TRUE(core_tests::Singleton::instance);
    EXPECT_EQ(core_tests::Singleton::instance->value, 7);
    // The keeper and a fresh copy of it from the scene file both exist now.
    EXPECT_EQ(world->find_all("Keeper").size(), 2u);
    // Only the fresh copy from the file is awakened. The persistent one is neither disabled nor
    // enabled again by the reload.
    EXPECT_EQ(take(), (Strings{"keep:awake", "keep:enable"}));
    // The reload counts as a load, so the first load and the reload make two.
    EXPECT_EQ(world->scene_load_count(), 2);
}

TEST_F(Lifecycle, SceneLoadRequestedInsideAFrameHappensAtItsEnd) {
    write_content("scenes/main", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a", "log_updates": false}]}]})");
    world->load_scene(0);
    world->step_frame(0.01);
    take();
    // The callback never clears itself and need not: the reload replaces this Recorder with a new
    // one that has no callback.
    recorder("A").on_update = [&](Recorder& self) {
        world->reload_scene();
        self.note("asked");
    };
    world->step_frame(0.01);
    // The note written after the request comes first, so the component is still alive while its
    // own update finishes.
    EXPECT_EQ(take(), (Strings{"a:asked", "a:disable", "a:destroy", "a:awake", "a:enable"}));
}

TEST_F(Lifecycle, AFaultyComponentIsLoggedOnceAndTheFrameGoesOn) {
    write_content("scenes/main", R"({"objects": [
        {"name": "Bad", "components": [{"type": "Recorder", "label": "bad", "log_updates": false}]},
        {"name": "Good", "components": [{"type": "Recorder", "label": "good", "log_updates": false}]}]})");
    world->load_scene(0);
    world->step_frame(0.01);
    recorder("Bad").on_update = [](Recorder&) {
        rt::Ref<rt::Object> gone;
        (void)gone->name;  // calls through a null reference
    };
    int good_updates = 0;
    recorder("Good").on_update = [&](Recorder&) { ++good_updates; };
    frames(3);
    EXPECT_EQ(good_updates, 3);
    // Three frames leave a single entry, so a component that fails in every frame cannot flood the
    // log.
    ASSERT_EQ(world->log().error_count(), 1);
    // The entry gives the component type, the object's name and the phase, which is enough to find
    // the culprit.
    EXPECT_NE(world->log().entries().back().text.find("Recorder on 'Bad', update"), std::string::npos);
}

// The routine resumes once in the routine phase of a frame and once at its very end. It holds the
// Recorder by reference, so the Recorder has to outlive it.
rt::Routine note_phases(Recorder& r) {
    co_await rt::NextFrame();
    r.note("routine");
    co_await rt::EndOfFrame();
    r.note("end of frame");
}

TEST_F(Lifecycle, OneFrameRunsItsPhasesInOrder) {
    write_content("scenes/main", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})");
    world->load_scene(0);
    // A first short frame gets the start call out of the way, so the frame under test holds only
    // its regular phases.
    world->step_frame(0.001);
    Recorder& a = recorder("A");
    world->add_system(rt::Phase::FixedStep, 0, [&](double) { a.note("physics"); });
    world->add_system(rt::Phase::PostUpdate, 0, [&](double) { a.note("post update"); });
    world->add_system(rt::Phase::Tween, 0, [&](double) { a.note("tweens"); });
    world->add_system(rt::Phase::Render, 0, [&](double) { a.note("render"); });
    // Both the routine and the zero-delay invoke are set up outside a frame, so their effects fall
    // into the next one.
    a.start_routine(note_phases(a));
    a.invoke("Ping", 0);
    take();
    world->step_frame(0.02);
    // Within the physics step the component's fixed update runs before the systems of that phase.
    // Routines and invokes come after the update and before the later systems.
    EXPECT_EQ(take(), (Strings{"a:fixed", "a:physics", "a:update", "a:routine", "a:Ping", "a:post update",
                               "a:tweens", "a:late", "a:render", "a:end of frame"}));
}

// A service first used inside a system registers its own system while the systems run.
struct LateService : rt::Service {
    explicit LateService(rt::World& w) {
        // Adding this many systems at once is likely to make a growing list move its storage, so a
        // loop holding references into that list would break. The lambdas keep the address of the
        // service, which must therefore stay where it is.
        for (int i = 0; i < 64; ++i) w.add_system(rt::Phase::Tween, i, [this](double) { ++ticks; });
    }
    int ticks = 0;
};

TEST_F(Lifecycle, SystemsAddedWhileSystemsRunJoinAfterwards) {
    int runs = 0;
    world->add_system(rt::Phase::PostUpdate, 0, [&](double) {
        ++runs;
        // The first call creates the service and later calls return the same one, so its systems
        // are registered once.
        world->service<LateService>();
    });
    frames(3);
    EXPECT_EQ(runs, 3);
    // Tweens run after the post-update phase, so the new systems already count in the first frame:
    // three frames of 64 ticks make 192.
    EXPECT_EQ(world->service<LateService>().ticks, 3 * 64);  // joined in the first frame's later phase
    expect_no_errors();
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPlacement) {
    auto& a = world->create_object("A");
    a.set_position({10, 0, 0});
    a.set_euler_angles({0, 90, 0});
    // The parent is moved, turned and scaled, so keeping the child's placement requires correcting
    // all three of its local values.
    a.set_local_scale(glm::vec3(2));
    auto& b = world->create_object("B");
    b.set_position({12, 1, 3});
    b.has_changed = false;
    b.set_parent(&a);
    // Reparenting marks the child as changed even though its world position stays the same.
    EXPECT_TRUE(b.has_changed);
    const glm::vec3 p = b.position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    // The parent's scale is 2, so the child's local scale has to become 0.5 for its world scale to
    // stay 1.
    EXPECT_NEAR(b.lossy_scale().x, 1, 1e-5);
    EXPECT_EQ(a.child(0), &b);
    // The parent moves by -10 along x, which takes the child from 12 to 2.
    a.set_position({0, 0, 0});  // the child moves with its parent
    EXPECT_NEAR(b.position().x, 2, 1e-4);
    b.set_parent(nullptr, false);  // local values kept as world values
    // The child was offset by (2, 1, 3). Under a parent turned 90 degrees about y and scaled by 2,
    // its local x is 3 / 2 = 1.5 in size, so as a world value it can no longer be 2.
    EXPECT_NE(b.position().x, 2);
}

TEST_F(Lifecycle, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 350, 0}, {0, 180, 0}, {85, 20, 5}, {300, 10, 200}};
    for (auto e : cases) {
        const glm::quat q = rt::quat_from_euler(e);
        const glm::quat back = rt::quat_from_euler(rt::euler_from_quat(q));
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        // Rotations are compared instead of angles because different angle triples can describe
        // the same one.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5) << e.x << "," << e.y << "," << e.z;
    }
    const glm::vec3 e = rt::euler_from_quat(rt::quat_from_euler({10, 350, 0}));
    EXPECT_NEAR(e.x, 10, 1e-3);
    // The angle comes back as 350 and not as the equivalent -10.
    EXPECT_NEAR(e.y, 350, 1e-3);
}

TEST_F(Lifecycle, LookupsInTheHierarchy) {
    write_content("scenes/main", R"({"objects": [{"name": "Root", "children": [
        {"name": "Off", "active": false, "components": [{"type": "Singleton", "value": 1}]},
        {"name": "On", "components": [{"type": "Singleton", "value": 2}]}]}]})");
    world->load_scene(0);
    auto* root = world->find("Root");
    // The inactive child comes first in the file but is skipped, so the value is 2. With inactive
    // objects included, the next line finds it first and gets 1.
    EXPECT_EQ(root->get_component_in_children<core_tests::Singleton>()->value, 2);
    EXPECT_EQ(root->get_component_in_children<core_tests::Singleton>(true)->value, 1);
    EXPECT_EQ(root->get_components_in_children<core_tests::Singleton>(true).size(), 2u);
    EXPECT_EQ(world->find("Off"), nullptr);  // find sees active objects only
    // The search begins at the object itself: On holds the component, while its parent Root has
    // none.
    EXPECT_EQ(root->find("On")->get_component_in_parent<core_tests::Singleton>()->value, 2);
}

}  // namespace
