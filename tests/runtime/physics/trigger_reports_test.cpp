// Trigger reports: enter, stay and leave over steps, who hears them, which pairs report at all.
#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace physics_tests {
namespace {

// Steps the physics world and compares the trigger reports it makes with exact lists of lines,
// written as listener, event and other side. The tests place volumes with `box` and round walkers
// with `body`, advance with `step`, then call `take`, which hands over the lines gathered since
// the last call and leaves the journal empty. Lines not taken would turn up in the next
// comparison. Within a pair the older collider's line comes first, so the order in which a test
// creates its objects is part of what it expects. Tests that loop over cases replace the world
// while the journal lives on.
class TriggerReports : public PhysicsTest {};

TEST_F(TriggerReports, EnterThenStayEveryStepThenLeaveOnTheFirstStepApart) {
    box("Zone", {0, 0}, {2, 2}, true);
    auto& walker = body("Walker", {-4, 0}, true);
    step();
    EXPECT_TRUE(take().empty());

    walker.object().set_position({0, 0, 0});
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:Walker", "Walker:enter:Zone"}));
    // Two steps with no take between them give two rounds of stay lines. The step that reported
    // the enter gave no stay of its own.
    step(2);
    EXPECT_EQ(take(),
              (Strings{"Zone:stay:Walker", "Walker:stay:Zone", "Zone:stay:Walker", "Walker:stay:Zone"}));
    walker.object().set_position({4, 0, 0});
    step();
    EXPECT_EQ(take(), (Strings{"Zone:exit:Walker", "Walker:exit:Zone"}));
    step();
    EXPECT_TRUE(take().empty());
    expect_no_errors();
}

TEST_F(TriggerReports, BodyMovingByVelocityEntersAndLeavesOnTheStepsItsShapeCrossesTheEdges) {
    // Zone spans x in [-1, 1]; the walker's circle of radius 0.5 moves 0.1 per step from x = -2.05, so it
    // first overlaps at step 6 (x = -1.45) and is first clear at step 36 (x = 1.55).
    box("Zone", {0, 0}, {2, 2}, true);
    // The extra 0.05 keeps the circle from landing exactly on a face: its leading edge is at -1.05
    // after step 5 and at -0.95 after step 6, so rounding cannot shift the enter to another step.
    auto& walker = body("Walker", {-2.05f, 0}, true);
    walker.velocity = {5, 0, 0};
    std::vector<int> enters, stays, exits;
    for (int i = 1; i <= 40; ++i) {
        step();
        for (auto& line : take()) {
            if (line == "Walker:enter:Zone") enters.push_back(i);
            if (line == "Walker:stay:Zone") stays.push_back(i);
            if (line == "Walker:exit:Zone") exits.push_back(i);
        }
    }
    EXPECT_EQ(enters, std::vector<int>{6});
    // Stays fill the steps between enter and exit, 7 to 35, which makes 29. This is an ASSERT
    // because front and back may not be called on an empty vector.
    ASSERT_EQ(stays.size(), 29u);
    EXPECT_EQ(stays.front(), 7);
    EXPECT_EQ(stays.back(), 35);
    EXPECT_EQ(exits, std::vector<int>{36});
}

TEST_F(TriggerReports, BothSidesHearTheOtherSidesNameAndTag) {
    auto& zone = box("Kasa", {0, 0}, {2, 2}, true);
    zone.object().tag = "Untagged";
    auto& player = body("Avatar", {0, 0}, false);
    player.object().tag = "Player";
    Strings seen;
    // Hangs a second recorder on one side's log. The hook holds `seen` and the listener by
    // reference, so both must still exist when a step calls it. The cast is valid because both
    // callers pass a TriggerLog.
    auto remember = [&](rt::Component& listener) {
        static_cast<TriggerLog&>(listener).also = [&seen, &listener](const std::string& what,
                                                                     rt::Collider& other) {
            seen.push_back(listener.object().name + " " + what + " " + other.object().name + "/" +
                           other.object().tag + " " + other.type_name());
        };
    };
    remember(*zone.object().get_component<TriggerLog>());
    remember(*player.object().get_component<TriggerLog>());
    step();
    // The zone was created first, so it speaks first. Each line names the other side's collider
    // type, and asking a temporary for that name keeps the test independent of how it is spelled.
    EXPECT_EQ(seen, (Strings{"Kasa enter Avatar/Player " + rt::CapsuleCollider().type_name(),
                             "Avatar enter Kasa/Untagged " + rt::BoxCollider().type_name()}));
}

TEST_F(TriggerReports, EveryEnabledComponentOfTheObjectIsTold) {
    box("Zone", {0, 0}, {2, 2}, true);
    auto& walker = body("Walker", {0, 0}, true);
    Strings second;
    auto& extra = walker.object().add_component<TriggerLog>(second);
    // Both added logs write to the same list, so one line in it means that just one of them was
    // called. The walker's first log still writes to the journal.
    auto& disabled = walker.object().add_component<TriggerLog>(second);
    disabled.set_enabled(false);
    (void)extra;
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:Walker", "Walker:enter:Zone"}));
    EXPECT_EQ(second, Strings{"Walker:enter:Zone"}) << "the disabled one hears nothing";
}

// One pair of colliders, a created before b. The pair reports when at least one of the two is a
// trigger and at least one has a body; these need not be the same collider.
struct PairCase {
    const char* name;
    // Test output names the case, not the bytes of the row.
    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
    bool a_trigger, a_body, b_trigger, b_body;
    bool reports;
};

class WhichPairsReport : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(WhichPairsReport, NeedsATriggerAndABody) {
    const PairCase& c = GetParam();
    // Without a body the collider is a 2 x 2 box and `kinematic` has no effect. The centres are
    // only 0.2 apart, so the shapes overlap in every row and silence can come only from the kind
    // of pair.
    auto make = [&](const char* name, bool trigger, bool with_body, glm::vec2 at, bool kinematic) {
        if (with_body)
            body(name, at, kinematic, trigger);
        else
            box(name, at, {2, 2}, trigger);
    };
    make("A", c.a_trigger, c.a_body, {0, 0}, true);  // the older collider
    make("B", c.b_trigger, c.b_body, {0.2f, 0}, false);
    step();
    if (c.reports)
        EXPECT_EQ(take(), (Strings{"A:enter:B", "B:enter:A"})) << "each side once, older first";
    else
        EXPECT_TRUE(take().empty());
}

// In KinematicBodyStaticTrigger the body is on a and the trigger flag on b, which is enough to
// report. Each name becomes part of a test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Pairs, WhichPairsReport,
    ::testing::Values(PairCase{"StaticTriggerStaticSolid", true, false, false, false, false},
                      PairCase{"StaticTriggerStaticTrigger", true, false, true, false, false},
                      PairCase{"StaticSolidBodySolid", false, false, false, true, false},
                      PairCase{"StaticTriggerDynamicBody", true, false, false, true, true},
                      PairCase{"KinematicBodyStaticTrigger", false, true, true, false, true},
                      PairCase{"KinematicTriggerStaticSolid", true, true, false, false, true},
                      PairCase{"KinematicTriggerDynamicSolid", true, true, false, true, true},
                      PairCase{"KinematicSolidDynamicTrigger", false, true, true, true, true},
                      PairCase{"KinematicSolidDynamicSolid", false, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerReports, KinematicBodiesMeetInATrigger) {
    // Two circles of radius 0.5 with centres 0.5 apart overlap. Only A is a trigger, and neither
    // body has to be dynamic for the pair to report.
    body("A", {0, 0}, true, true);
    body("B", {0.5f, 0}, true);
    step();
    EXPECT_EQ(take(), (Strings{"A:enter:B", "B:enter:A"}));
}

TEST_F(TriggerReports, PairsReportInTheCreationOrderOfTheirColliders) {
    box("Z1", {0, 0}, {4, 4}, true);
    box("Z2", {0, 0}, {4, 4}, true);
    // W1 is created far away and moved in before the first step, so all four pairs begin together.
    // They are sorted by the older collider, then by the younger: Z1 with W1 and W2, then Z2 with
    // W1 and W2. The two zones have no body between them and the walkers are no triggers, so
    // neither couple adds lines.
    auto& w1 = body("W1", {-10, 0}, true);
    body("W2", {0, 0}, true);
    w1.object().set_position({0, 0, 0});
    step();
    EXPECT_EQ(take(), (Strings{"Z1:enter:W1", "W1:enter:Z1", "Z1:enter:W2", "W2:enter:Z1", "Z2:enter:W1",
                               "W1:enter:Z2", "Z2:enter:W2", "W2:enter:Z2"}));
}

TEST_F(TriggerReports, ABodySpawnedInsideAVolumeEntersAtTheNextStep) {
    box("Zone", {0, 0}, {2, 2}, true);
    step();
    body("Walker", {0, 0}, true);
    EXPECT_TRUE(take().empty()) << "nothing before the step";
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:Walker", "Walker:enter:Zone"}));
}

TEST_F(TriggerReports, ABodySpawnedByACallbackEntersAtTheNextStepNotTheCurrentOne) {
    auto& zone = box("Zone", {0, 0}, {2, 2}, true);
    body("First", {0, 0}, true);
    // The hook creates a body while reports are being delivered, and that body must not join the
    // round in progress. It also fires for Second's own enter and spawns one more body, which
    // could report only in a step after the last one here.
    zone.object().get_component<TriggerLog>()->also = [&](const std::string& what, rt::Collider&) {
        if (what == "enter") body("Second", {0.2f, 0}, true);
    };
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:First", "First:enter:Zone"}));
    step();
    EXPECT_EQ(take(),
              (Strings{"Zone:stay:First", "First:stay:Zone", "Zone:enter:Second", "Second:enter:Zone"}));
}

TEST_F(TriggerReports, TeleportsInAndOutReportAtTheNextStep) {
    box("Door", {10, 0}, {2, 2}, true);
    auto& avatar = body("Avatar", {0, 0}, false);
    step();
    avatar.object().set_position({10, 0, 0});
    step();
    EXPECT_EQ(take(), (Strings{"Door:enter:Avatar", "Avatar:enter:Door"}));
    // The avatar is dynamic, so this also shows that overlapping a trigger does not push it away.
    // The comparison is exact, with no tolerance for drift.
    EXPECT_EQ(xz(avatar.object()), glm::vec2(10, 0)) << "a teleport is not undone";
    avatar.object().set_position({-10, 0, 0});
    step();
    EXPECT_EQ(take(), (Strings{"Door:exit:Avatar", "Avatar:exit:Door"}));
}

TEST_F(TriggerReports, AVolumeMovedByGameCodeReportsWhereItNowIs) {
    auto& zone = box("Zone", {10, 0}, {2, 2}, true);
    body("Walker", {0, 0}, true);
    step();
    // The zone has no body; the walker's body is what lets the pair report. Here the side without
    // a body moves and the one with the body stands still, so looking only around moved bodies
    // would miss the enter.
    zone.object().set_position({0, 0, 0});
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:Walker", "Walker:enter:Zone"}));
    zone.object().set_local_scale({0.2f, 1, 0.2f});  // 0.4 wide: still reaches the walker's circle
    step();
    EXPECT_EQ(take(), (Strings{"Zone:stay:Walker", "Walker:stay:Zone"}));
    zone.object().set_position({0, 0, 0.8f});  // clear of a radius of 0.5 by 0.1
    step();
    EXPECT_EQ(take(), (Strings{"Zone:exit:Walker", "Walker:exit:Zone"}));
}

// Volumes are placed again only when something they are made from changed: each of these must still be seen.
TEST_F(TriggerReports, AVolumeIsPlacedAgainWhenItsParentItsSizeOrItsCentreChanges) {
    struct Case {
        const char* what;
        glm::vec3 local;  // the zone under a hall at (10, 0); the walker stands at the origin
        // Runs once, after two quiet steps, and must bring the zone over the origin without
        // touching the walker.
        std::function<void(rt::BoxCollider&)> change;
    };
    const std::vector<Case> cases = {
        {"its parent moves",
         {0, 0, 0},
         [](rt::BoxCollider& z) {
             z.object().parent()->set_position({0, 0, 0});
         }},
        {"its parent turns",
         {0, 0, 10},
         [](rt::BoxCollider& z) {
             // The zone starts at (10, 10) in x and z. A turn of 270 degrees about y sends its
             // local offset (0, 10) to (-10, 0), and added to the hall's (10, 0) that is the
             // origin.
             z.object().parent()->set_local_euler_angles({0, 270, 0});
         }},
        {"its size grows",
         {0, 0, 0},
         [](rt::BoxCollider& z) {
             // The zone stays centred at x = 10 but now reaches 12.5 to each side, from -2.5 to
             // 22.5, and so covers the walker.
             z.set_size({25, 1, 2});
         }},
        {"its centre moves",
         {0, 0, 0},
         [](rt::BoxCollider& z) {
             z.set_center({-10, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Destroys the previous case's world with everything in it, so no reference to its objects
        // may be kept across cases. The journal belongs to the fixture, and the `take` that
        // follows drops what the old world left there.
        world = std::make_unique<rt::World>();
        take();
        rt::Object& hall = object("Hall", {10, 0}, false);
        auto& zone = world->create_object("Zone", &hall).add_component<rt::BoxCollider>();
        zone.object().add_component<TriggerLog>(journal);
        zone.object().set_local_position(c.local);
        zone.set_size({2, 1, 2});
        zone.set_trigger(true);
        body("Walker", {0, 0}, true);
        step(2);
        EXPECT_TRUE(take().empty());
        c.change(zone);
        step();
        EXPECT_EQ(take(), (Strings{"Zone:enter:Walker", "Walker:enter:Zone"}));
    }
}

// A solid walker that moves looks for its pairs among the triggers as they stand now: each trigger changed,
// carried or removed while the walker stood apart, then the walker steps to (10.3, 0) and stands still.
TEST_F(TriggerReports, AWalkerStepsIntoTriggersAsTheyAreNowNotAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(rt::World&)> build;   // the trigger, named Zone
        std::function<void(rt::World&)> change;  // made while the walker stands apart
        Strings reported;                        // at the step the walker arrives, then at the next
    };
    const Strings enter{"Zone:enter:Walker", "Walker:enter:Zone"};
    const Strings stay{"Zone:stay:Walker", "Walker:stay:Zone"};
    // Looks the trigger up by name on each call, since every case builds its own in a new world.
    // It dereferences the result, so it may not be called once the zone is destroyed.
    auto zone = [](rt::World& w) -> rt::Object& { return *w.find("Zone"); };
    // The build functions create objects through the fixture, which uses its current world, so the
    // new world must be in place before they run. Each zone is built before the walker and is
    // therefore the older side in the expected lines.
    const Case cases[] = {
        {"a volume moved there",
         [&](rt::World&) {
             box("Zone", {0, 0}, {2, 2}, true);
         },
         [&](rt::World& w) {
             zone(w).set_position({10, 0, 0});
         },
         enter},
        {"a volume grown to reach there",
         [&](rt::World&) {
             box("Zone", {7, 0}, {2, 2}, true);
         },
         [&](rt::World& w) {
             // Before the change the zone spans x from 6 to 8, short of the arriving circle, which
             // covers 9.8 to 10.8. Grown to 8 wide it spans 3 to 11 and reaches it.
             zone(w).get_component<rt::BoxCollider>()->set_size({8, 1, 2});
         },
         enter},
        {"a sensor carried there by its body, which then stood still",
         [&](rt::World&) {
             rt::Object& cart = object("Cart", {0, 0}, false);
             cart.add_component<rt::Rigidbody>().is_kinematic = true;
             rt::Object& sensor = world->create_object("Zone", &cart);
             sensor.add_component<TriggerLog>(journal);
             sensor.add_component<rt::SphereCollider>().set_trigger(true);
         },
         [&](rt::World& w) {
             // Only the parent is moved; the sensor follows as its child. The cart then rests for
             // two steps, so the walker is the only thing moving when the pair has to be found.
             w.find("Cart")->set_position({10, 0, 0});
         },
         enter},
        {"a volume there switched off",
         [&](rt::World&) {
             box("Zone", {10, 0}, {2, 2}, true);
         },
         [&](rt::World& w) { zone(w).get_component<rt::BoxCollider>()->set_enabled(false); },
         {}},
        {"a volume there made solid",
         [&](rt::World&) {
             box("Zone", {10, 0}, {2, 2}, true);
         },
         [&](rt::World& w) { zone(w).get_component<rt::BoxCollider>()->set_trigger(false); },
         {}},
        {"a volume there destroyed",
         [&](rt::World&) {
             box("Zone", {10, 0}, {2, 2}, true);
         },
         [&](rt::World& w) { w.destroy(zone(w)); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world = std::make_unique<rt::World>();
        take();
        c.build(*world);
        auto& walker = body("Walker", {20, 0}, true);
        step(2);
        c.change(*world);
        step(2);  // the change is in place, the walker still apart
        EXPECT_TRUE(take().empty());
        walker.object().set_position({10.3f, 0, 0});
        step();
        EXPECT_EQ(take(), c.reported);
        step();
        EXPECT_EQ(take(), c.reported.empty() ? Strings{} : stay);
    }
}

TEST_F(TriggerReports, TurningTheTriggerFlagOffEndsThePairWithALeave) {
    auto& zone = box("Zone", {0, 0}, {2, 2}, true);
    body("Walker", {0, 0}, true);
    step();
    take();
    // The shapes still overlap, but with the flag off neither side is a trigger and the pair ends.
    // Both sides must still hear the leave, including the zone that is now solid.
    zone.set_trigger(false);
    step();
    EXPECT_EQ(take(), (Strings{"Zone:exit:Walker", "Walker:exit:Zone"}));
}

TEST_F(TriggerReports, AColliderOnAChildMovesWithTheBodyOfItsParent) {
    box("Zone", {5, 0}, {2, 2}, true);
    rt::Object& root = object("Cart", {0, 0});
    auto& rb = root.add_component<rt::Rigidbody>();
    rb.is_kinematic = true;
    rb.velocity = {10, 0, 0};
    rt::Object& bumper = world->create_object("Bumper", &root);
    bumper.add_component<TriggerLog>(journal);
    bumper.add_component<rt::SphereCollider>().set_radius(0.25f);
    bumper.set_local_position({2, 0, 0});
    // The bumper has no body of its own, so its collider has to find the cart's. Everything after
    // this line depends on that link, which is why the test stops here if it is missing.
    ASSERT_EQ(bumper.get_component<rt::SphereCollider>()->attached_body(), &rb);
    step(5);  // the cart moves 1 m; the bumper's circle reaches x = 3.25 and the zone starts at 4
    EXPECT_TRUE(take().empty());
    step(5);  // 2 m: the bumper's circle has reached the zone
    // At 0.2 m per step the bumper's edge goes from 2.25 to 4.05 on step 9, so the enter falls
    // there and step 10 adds further lines. Only the first line is checked for that reason.
    EXPECT_EQ(take().front(), "Zone:enter:Bumper");
    EXPECT_NEAR(root.position().x, 2.0f, 1e-4);
}

// Overlaps are looked for again only around what moved: a standing pair must go on staying, and a pair of two
// bodies must be seen whichever of them moves, the older or the younger.
TEST_F(TriggerReports, PairsOfBodiesReportWhicheverSideMovesAndStandingPairsStay) {
    struct Case {
        const char* what;
        bool older_moves;
    };
    for (const Case c : {Case{"the older body moves", true}, Case{"the younger body moves", false}}) {
        SCOPED_TRACE(c.what);
        world = std::make_unique<rt::World>();
        take();
        auto& older = body("Older", {0, 0}, true, true);  // a trigger on a body
        auto& younger = body("Younger", {5, 0}, true);
        rt::Object& mover = c.older_moves ? older.object() : younger.object();
        step(3);
        EXPECT_TRUE(take().empty());
        // Either move leaves the centres 0.5 apart, one at 4.5 and 5, the other at 0 and 0.5. The
        // expected lines are the same for both cases, because their order follows age and not
        // which side moved.
        mover.set_position(c.older_moves ? glm::vec3(4.5f, 0, 0) : glm::vec3(0.5f, 0, 0));
        step();
        EXPECT_EQ(take(), (Strings{"Older:enter:Younger", "Younger:enter:Older"}));
        step(3);
        EXPECT_EQ(take(), (Strings{"Older:stay:Younger", "Younger:stay:Older", "Older:stay:Younger",
                                   "Younger:stay:Older", "Older:stay:Younger", "Younger:stay:Older"}))
            << "a pair that stands still stays";
        mover.set_position(c.older_moves ? glm::vec3(0, 0, 0) : glm::vec3(5, 0, 0));
        step();
        EXPECT_EQ(take(), (Strings{"Older:exit:Younger", "Younger:exit:Older"}));
    }
}

// Only the handlers a component's type overrides are called, wherever in its class tree the override is.
struct HearsStay : rt::Component {
    void on_trigger_stay(rt::Collider&) override { ++stays; }
    int stays = 0;
};
// Overrides only the enter handler and takes the stay handler from its base, so both reports
// arrive only if the whole chain of base classes is considered.
struct InheritsStay : HearsStay {
    void on_trigger_enter(rt::Collider&) override { ++enters; }
    int enters = 0;
};

TEST_F(TriggerReports, AComponentHearsTheReportsItsTypeOrABaseOfItHandles) {
    box("Zone", {0, 0}, {2, 2}, true);
    auto& walker = body("Walker", {0, 0}, true);
    auto& inherits = walker.object().add_component<InheritsStay>();
    // Made without its static type known (as a loader might): it hears every report.
    auto& plain = static_cast<InheritsStay&>(walker.object().add_component(std::make_unique<InheritsStay>()));
    // Three steps inside the zone give one enter and then two stays. The two components must
    // agree, however they were added.
    step(3);
    EXPECT_EQ(inherits.enters, 1);
    EXPECT_EQ(inherits.stays, 2);
    EXPECT_EQ(plain.enters, 1);
    EXPECT_EQ(plain.stays, 2);
}

}  // namespace
}  // namespace physics_tests
