// Trigger reports in the cases the customer journey meets: volumes activated under standing or arriving
// bodies, colliders toggled inside their own enter callback, bodies spawned from physics callbacks.
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace physics_tests {
namespace {

// Moves, toggles and spawns trigger volumes and bodies at chosen points of a frame, then compares
// the exact list of reports step by step. Listeners write lines such as Zone:enter:Walker to a
// shared journal, and take() hands those lines over and leaves the journal empty for the next
// comparison. A change made in an update or inside a physics callback is reported at the following
// step, while one made in fixed_update is already seen by the physics of the same frame. The order
// of the two sides within a list is part of what is checked.
const Strings kEnter{"Zone:enter:Walker", "Walker:enter:Zone"};
const Strings kStay{"Zone:stay:Walker", "Walker:stay:Zone"};
// A volume first enabled after the walker's collider is the younger side, and hears second.
const Strings kWalkerFirstEnter{"Walker:enter:Zone", "Zone:enter:Walker"};
const Strings kWalkerFirstStay{"Walker:stay:Zone", "Zone:stay:Walker"};

// Runs game code once from its update() or its fixed_update(), as a component of the game would.
class Once : public rt::Component {
  public:
    std::function<void()> in_update, in_fixed_update;
    void update() override {
        // The slot is emptied before the call, so the function runs a single time, and one that it
        // stores into the slot while running is kept for the next update.
        if (auto fn = std::exchange(in_update, nullptr)) fn();
    }
    void fixed_update() override {
        if (auto fn = std::exchange(in_fixed_update, nullptr)) fn();
    }
};

class TriggerCorners : public PhysicsTest {
  protected:
    // A 2 x 2 volume at the origin that has never been active, or was active and has been deactivated.
    rt::BoxCollider& inactive_volume(bool was_active) {
        rt::Object& o = world->create_object("Zone");
        // Switched off before the collider is added, so the test's later activation is the first
        // time the collider is enabled, which makes the volume younger than the walker.
        if (!was_active) o.set_active(false);
        o.add_component<TriggerLog>(journal);
        auto& c = o.add_component<rt::BoxCollider>();
        c.set_size({2, 1, 2});
        c.set_trigger(true);
        // A step spent active before the walker exists makes the volume the older side, and it
        // keeps that rank through the deactivation.
        if (was_active) {
            step();
            o.set_active(false);
        }
        return c;
    }
};

TEST_F(TriggerCorners, AVolumeActivatedUnderAStandingBodyReportsEnterOnTheNextStep) {
    for (bool was_active : {false, true}) {
        SCOPED_TRACE(was_active ? "deactivated before" : "never active before");
        // A fresh world per pass keeps the previous zone and walker out of this one. The journal
        // belongs to the fixture and outlives the world, so it is emptied separately.
        world = std::make_unique<rt::World>();
        take();
        auto& zone = inactive_volume(was_active);
        body("Walker", {0.4f, 0}, true);
        step(3);
        EXPECT_TRUE(take().empty()) << "an inactive volume takes part in nothing";
        zone.object().set_active(true);
        EXPECT_TRUE(take().empty()) << "nothing inside the activation";
        step();
        // Order goes by the first time a collider was enabled, not the latest: a volume active
        // earlier still hears first, although it is switched on again after the walker arrived.
        EXPECT_EQ(take(), was_active ? kEnter : kWalkerFirstEnter);
        step();
        EXPECT_EQ(take(), was_active ? kStay : kWalkerFirstStay);
        expect_no_errors();
    }
}

TEST_F(TriggerCorners, AVolumeActivatedAndEnteredInTheSameFrameReportsOneEnter) {
    struct Case {
        const char* name;
        std::function<void(rt::Object& zone, rt::Rigidbody& walker)> arrive;
    };
    // The two placements differ in the order of activation and move, which must not matter. The
    // third relies on motion within the step: the walker's radius of 0.5 would touch the face at x
    // = -1 from x = -1.5, so going from -1.55 to -1.45 brings it 0.05 inside.
    const Case cases[] = {
        {"activated, then the walker placed inside",
         [](rt::Object& zone, rt::Rigidbody& walker) {
             zone.set_active(true);
             walker.object().set_position({0, 0, 0});
         }},
        {"the walker placed inside, then activated",
         [](rt::Object& zone, rt::Rigidbody& walker) {
             walker.object().set_position({0, 0, 0});
             zone.set_active(true);
         }},
        {"activated while the walker crosses the edge by velocity",
         [](rt::Object& zone, rt::Rigidbody& walker) {
             walker.object().set_position({-1.55f, 0, 0});  // 0.05 short of the face; 0.1 per step
             walker.velocity = {5, 0, 0};
             zone.set_active(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<rt::World>();
        take();
        auto& zone = inactive_volume(false);
        auto& walker = body("Walker", {-6, 0}, true);
        auto& game = world->create_object("Game").add_component<Once>();
        step();
        // The lambda holds references to this pass's locals, which is sound because the very next
        // step runs it and empties the slot.
        game.in_update = [&] { c.arrive(zone.object(), walker); };
        step();  // the update after this frame's physics step does it
        EXPECT_TRUE(take().empty());
        step();
        // Activation and arrival both happened since the last physics step, yet they make one pair
        // and so one enter for each side.
        EXPECT_EQ(take(), kWalkerFirstEnter) << "one enter";
        step();
        EXPECT_EQ(take(), kWalkerFirstStay);
    }
}

TEST_F(TriggerCorners, AWalkersColliderToggledInsideItsEnterIsHeardAsASecondEnterWithNoLeave) {
    box("Zone", {0, 0}, {2, 2}, true);
    auto& counter = box("Counter", {10, 0}, {2, 2}, true);  // a scene volume: older than the walker
    auto& walker = body("Walker", {0, 0}, true);
    auto& collider = *walker.object().get_component<rt::Collider>();
    int toggles = 0;
    std::string toggle_on = "Zone";
    // The counter is raised only when an enter comes from the volume named in toggle_on, so the
    // collider is toggled once, at the first such enter. Toggling at each enter would make a fresh
    // pair every step and no stay would follow.
    walker.object().get_component<TriggerLog>()->also = [&](const std::string& what, rt::Collider& other) {
        if (what == "enter" && other.object().name == toggle_on && toggles++ == 0) {
            collider.set_enabled(false);
            collider.set_enabled(true);
        }
    };
    step();
    EXPECT_EQ(take(), kEnter);
    step();
    EXPECT_EQ(take(), kEnter) << "a fresh pair: enter again, and no leave between";
    step();
    EXPECT_EQ(take(), kStay);

    // Counting occupants as a set of objects gives one walker; a counter of enters would give two.
    std::set<const rt::Object*> occupants;
    int enters = 0;
    // The counter is older than the walker, so it hears the first enter before the walker's own
    // callback drops the pair. Were it told second, that first enter would be lost to it and the
    // count would be 1.
    counter.object().get_component<TriggerLog>()->also = [&](const std::string& what, rt::Collider& other) {
        if (what == "enter") {
            occupants.insert(&other.object());
            ++enters;
        }
        if (what == "exit") occupants.erase(&other.object());
    };
    // Resetting the count arms the toggle again, this time for the other volume.
    toggles = 0;
    toggle_on = "Counter";
    walker.object().set_position({10, 0, 0});
    // Step one reports the enter and the walker toggles its collider, step two reports the enter
    // of the fresh pair, and step three is a stay: two enters, but the same object pointer
    // inserted twice, so one occupant.
    step(3);
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(occupants.size(), 1u);
    expect_no_errors();
}

TEST_F(TriggerCorners, AVolumeToggledInsideAnEnterDropsThatStepsOtherReportsAndAllEnterAgain) {
    auto& zone = box("Zone", {0, 0}, {2, 2}, true);
    body("Walker", {0, 0}, true);
    body("Second", {0.3f, 0}, true);
    bool toggled = false;
    zone.object().get_component<TriggerLog>()->also = [&](const std::string& what, rt::Collider&) {
        // The flag limits this to the first enter; without it the second step would drop the pairs
        // again.
        if (what == "enter" && !toggled) {
            toggled = true;
            zone.set_enabled(false);
            zone.set_enabled(true);
        }
    };
    step();
    EXPECT_EQ(take(), Strings{"Zone:enter:Walker"}) << "the dropped pairs report no more this step";
    step();
    // The zone was enabled again after both bodies, yet it still comes first in both pairs, and
    // the pairs keep the order in which the bodies were made.
    EXPECT_EQ(take(),
              (Strings{"Zone:enter:Walker", "Walker:enter:Zone", "Zone:enter:Second", "Second:enter:Zone"}));
    step();
    EXPECT_EQ(take(),
              (Strings{"Zone:stay:Walker", "Walker:stay:Zone", "Zone:stay:Second", "Second:stay:Zone"}));
    expect_no_errors();
}

TEST_F(TriggerCorners, ABodySpawnedInsideAVolumeFromAPhysicsCallbackEntersAtTheNextStep) {
    struct Case {
        const char* callback;              // which callback of the "Gate" volume spawns
        glm::vec2 walker_from, walker_to;  // the walker that sets the gate's callbacks off
    };
    const Case cases[] = {
        {"enter", {0, 10}, {0, 10}},
        {"stay", {0, 10}, {0, 10}},
        {"exit", {0, 10}, {0, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callback);
        world = std::make_unique<rt::World>();
        take();
        box("Zone", {0, 0}, {2, 2}, true);
        auto& gate = box("Gate", {0, 10}, {2, 2}, true);
        auto& walker = body("Walker", c.walker_from, true);
        bool spawned = false;
        gate.object().get_component<TriggerLog>()->also = [&](const std::string& what, rt::Collider&) {
            if (what == c.callback && !spawned) {
                spawned = true;
                body("Newcomer", {0.2f, 0}, true);
            }
        };
        step();  // the walker enters the gate
        // The y of the 2D point is the world's z. For "enter" and "stay" both points are the same,
        // so the walker stays in the gate; for "exit" it goes to z = 20, clear of the gate's far
        // face at z = 11.
        walker.object().set_position({c.walker_to.x, 0, c.walker_to.y});
        step();  // stays, or leaves
        ASSERT_TRUE(spawned);
        Strings seen;
        // This drains the reports of both steps so far. The walker keeps to the gate's side, so
        // lines naming the zone can only concern the newcomer.
        for (auto& line : take())
            if (line.find("Zone") != std::string::npos) seen.push_back(line);
        if (std::string(c.callback) == "enter") {
            // Spawned in the first step, entered in the second: had it entered in the step that
            // spawned it, a stay would also be in this list.
            EXPECT_EQ(seen, (Strings{"Zone:enter:Newcomer", "Newcomer:enter:Zone"}));
        } else {
            EXPECT_TRUE(seen.empty()) << "not in the step whose callback spawned it";
            step();
            seen.clear();
            for (auto& line : take())
                if (line.find("Zone") != std::string::npos) seen.push_back(line);
            EXPECT_EQ(seen, (Strings{"Zone:enter:Newcomer", "Newcomer:enter:Zone"}));
        }
        step();
        seen.clear();
        for (auto& line : take())
            if (line.find("Zone") != std::string::npos) seen.push_back(line);
        EXPECT_EQ(seen, (Strings{"Zone:stay:Newcomer", "Newcomer:stay:Zone"}));
        expect_no_errors();
    }
}

TEST_F(TriggerCorners, ABodySpawnedInFixedUpdateEntersInTheStepThatFollows) {
    box("Zone", {0, 0}, {2, 2}, true);
    auto& spawner = world->create_object("Spawner").add_component<Once>();
    step();
    // Unlike a spawn from a trigger callback, this one comes before the frame's physics, so no
    // extra step is needed before the enter.
    spawner.in_fixed_update = [&] { body("Newcomer", {0.2f, 0}, true); };
    step();  // fixed_update spawns it, then this step's physics sees it
    EXPECT_EQ(take(), (Strings{"Zone:enter:Newcomer", "Newcomer:enter:Zone"}));
    step();
    EXPECT_EQ(take(), (Strings{"Zone:stay:Newcomer", "Newcomer:stay:Zone"}));
}

}  // namespace
}  // namespace physics_tests
