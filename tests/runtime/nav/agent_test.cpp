// Agents: walking around obstacles, snapping, facing, stopping, activation, teleports, paused frames,
// placement before the surface exists, and content checks.
#include <cmath>

#include <gtest/gtest.h>

#include "nav_fixture.hpp"
#include "runtime/content/loader.hpp"
#include "runtime/nav/nav_walkable.hpp"
#include "runtime/reflect/values.hpp"

namespace {

using nav_tests::agent_object;
using nav_tests::box_object;
using nav_tests::flat_distance;
using nav_tests::floor_object;
using nav_tests::NavTest;

// Each test loads a small scene of floor, boxes and agents, gives a NavAgent a destination and
// steps frames until it arrives or a time limit passes. It then compares the object's transform
// with what the agent reports. Lengths are in metres and the floors are centred on the origin, so
// a 20 x 20 floor ends at 10. The expected points stay 0.35 inside edges and outside boxes,
// because the surface keeps the agent's centre that far away.
class Agents : public NavTest {};

// The angle is 0 when facing +z and grows towards +x: a forward of (1, 0, 0) gives atan2(1, 0),
// which is 90 degrees.
float yaw_degrees(const rt::Object& o) {
    const glm::vec3 f = o.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST_F(Agents, WalksAroundAnObstacleWithoutEnteringItsFootprint) {
    load(floor_object(20, 20) + "," + box_object("Block", {0, 0, 0}, {4, 1, 2}) + "," +
         agent_object("A", {0, 0, -5}));
    auto& a = agent("A");
    const glm::vec3 goal(0, 0, 5);
    ASSERT_TRUE(a.set_destination(goal));
    EXPECT_TRUE(a.has_destination());
    EXPECT_FALSE(a.path_pending());
    // The straight line from z -5 to z 5 is exactly 10 long and runs through the block, so a
    // larger value shows the path was planned around it.
    EXPECT_GT(a.remaining_distance(), 10.0f) << "the way around is longer than the straight line";
    // Kept outside the predicate and joined with "or", so one step into the footprint is
    // remembered even if the agent later leaves it.
    bool inside = false;
    const bool arrived = run_until(
        [&] {
            const glm::vec3 p = object("A").position();
            // The footprint grown by most of the agent's radius: its body never overlaps the block.
            inside = inside || (std::abs(p.x) < 2 + 0.3f && std::abs(p.z) < 1 + 0.3f);
            return a.reached_destination();
        },
        15);
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(inside);
    EXPECT_LT(flat_distance(object("A").position(), goal), 0.1f);
    EXPECT_LT(a.remaining_distance(), 0.1f);
    // Arrival may come while the agent is still slowing down; a further second lets the speed fall
    // to nothing.
    frames(60);
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    expect_no_errors();
}

TEST_F(Agents, StandingAgentsLeaveTheirTransformUntouched) {
    load(floor_object(20, 20) + "," + agent_object("A", {1, 0, 1}));
    // Lets the agent be placed before the flag is cleared, so that the first placement does not
    // count as a change.
    frames(2);
    object("A").has_changed = false;
    frames(30);
    EXPECT_FALSE(object("A").has_changed) << "walk/idle logic reads the change flag";
    agent("A").set_destination({4, 0, 1});
    frames(2);
    EXPECT_TRUE(object("A").has_changed);
    ASSERT_TRUE(run_until([&] { return agent("A").reached_destination(); }, 10));
    frames(60);  // settle
    object("A").has_changed = false;
    frames(30);
    EXPECT_FALSE(object("A").has_changed) << "an arrived agent stands still";
}

TEST_F(Agents, DestinationsOffTheSurfaceSnapOntoIt) {
    load(floor_object(20, 20) + "," + box_object("Block", {0, 0, 4}, {2, 1, 2}) + "," +
         agent_object("A", {0, 0, -5}));
    auto& a = agent("A");
    struct Case {
        glm::vec3 target;
        glm::vec3 expected;
        float tolerance;
    };
    // The last target has z 3.4 in a block spanning z 3 to 5. The front side is 0.4 away and the
    // back 1.6, so the point goes to the front and then 0.35 clear of it, at z 2.65.
    const Case cases[] = {
        {{30, 0, -5}, {10 - 0.35f, 0, -5}, 0.25f},  // beyond the floor's edge
        {{0, 3, -2}, {0, 0, -2}, 0.05f},            // above the floor
        {{0, 0, 3.4f}, {0, 0, 3 - 0.35f}, 0.2f},    // inside an obstacle: its nearest side
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(a.set_destination(c.target));
        EXPECT_LT(glm::distance(a.destination(), c.expected), c.tolerance)
            << c.target.x << "," << c.target.y << "," << c.target.z;
    }
    a.set_destination({30, 0, -5});
    ASSERT_TRUE(run_until([&] { return a.reached_destination(); }, 10));
    // Measured against the snapped destination, since the requested x of 30 lies about 20 beyond
    // the floor.
    EXPECT_LT(flat_distance(object("A").position(), a.destination()), 0.1f);
}

TEST_F(Agents, StoppingDistanceEndsTheWalkShortOfTheDestination) {
    load(floor_object(20, 20) + "," + agent_object("A", {-5, 0, 0}, R"("stopping_distance": 2)"));
    auto& a = agent("A");
    a.set_destination({5, 0, 0});
    ASSERT_TRUE(run_until([&] { return a.reached_destination(); }, 10));
    frames(60);
    const float gap = flat_distance(object("A").position(), {5, 0, 0});
    // The agent counts as arrived about 2 from the goal. The range lets it roll on by up to half a
    // metre while braking, and the extra second makes sure it has stopped.
    EXPECT_GT(gap, 1.5f);
    EXPECT_LT(gap, 2.1f);
}

TEST_F(Agents, SpeedLimitsTheWalkAndTurningFollowsTheAngularSpeed) {
    load(floor_object(20, 20) + "," +
         agent_object("A", {0, 0, 0}, R"("speed": 2, "acceleration": 100, "angular_speed": 90)"));
    auto& a = agent("A");
    ASSERT_NEAR(yaw_degrees(object("A")), 0.0f, 0.1f) << "starts facing +z";
    a.set_destination({8, 0, 0});  // to the right: a quarter turn
    frames(30);                    // half a second: at most 45 degrees of turn
    const float yaw = yaw_degrees(object("A"));
    // The upper limit is 0.5 s * 90 = 45 degrees plus a margin. The lower one shows that the turn
    // is under way and not put off.
    EXPECT_GT(yaw, 30.0f);
    EXPECT_LT(yaw, 46.0f);
    EXPECT_LE(glm::length(a.velocity()), 2.0f + 1e-3f);
    // After 1.5 s in total the agent could have turned 135 degrees, so the quarter turn is
    // complete. At speed 2 it has covered at most 3 of the 8 metres, so it still walks at full
    // speed.
    frames(60);
    EXPECT_NEAR(yaw_degrees(object("A")), 90.0f, 1.0f);
    EXPECT_NEAR(glm::length(a.velocity()), 2.0f, 0.05f);
}

TEST_F(Agents, StopHaltsAndResumeOrANewDestinationWalksOn) {
    load(floor_object(20, 20) + "," + agent_object("A", {-6, 0, 0}));
    auto& a = agent("A");
    a.set_destination({6, 0, 0});
    frames(30);
    a.stop();
    EXPECT_TRUE(a.is_stopped());
    // Gives the agent time to brake before its position is noted, because the next check asks for
    // exact equality.
    frames(60);
    const glm::vec3 held = object("A").position();
    frames(30);
    EXPECT_EQ(object("A").position(), held);
    EXPECT_TRUE(a.has_destination()) << "stop keeps the destination";
    EXPECT_FALSE(a.reached_destination());
    a.resume();
    EXPECT_FALSE(a.is_stopped());
    ASSERT_TRUE(run_until([&] { return a.reached_destination(); }, 10));
    // Stopped after arriving, so that the walk below can start only if set_destination lifts the
    // stop by itself.
    a.stop();
    a.set_destination({0, 0, 5});
    EXPECT_FALSE(a.is_stopped()) << "a new destination walks again";
    EXPECT_TRUE(run_until([&] { return a.reached_destination(); }, 10));
}

TEST_F(Agents, DeactivationDropsTheAgentAndActivationPlacesItWhereTheObjectStands) {
    load(floor_object(20, 20) + "," + agent_object("A", {-6, 0, 0}));
    auto& a = agent("A");
    a.set_destination({6, 0, 0});
    frames(30);
    rt::Object& o = object("A");
    o.set_active(false);
    // No frame has run since the deactivation, so the agent must leave the crowd within that call.
    EXPECT_EQ(nav().agent_count(), 0u);
    EXPECT_FALSE(a.on_surface());
    EXPECT_FALSE(a.has_destination());
    const glm::vec3 left = o.position();
    frames(30);
    EXPECT_EQ(o.position(), left) << "nothing moves an inactive object";

    // Moved while inactive, so activation has to read the object's present position and not the
    // one where the agent was dropped.
    o.set_position({3, 0, 4});
    o.set_active(true);
    EXPECT_TRUE(a.on_surface());
    EXPECT_EQ(nav().agent_count(), 1u);
    frames(30);
    EXPECT_LT(flat_distance(o.position(), {3, 0, 4}), 0.01f) << "placed where it stands, with no destination";
    a.set_destination({3, 0, -4});
    EXPECT_TRUE(run_until([&] { return a.reached_destination(); }, 10));
    expect_no_errors();
}

TEST_F(Agents, DestroyedAgentsLeaveTheCrowdAtOnce) {
    load(floor_object(20, 20) + "," + agent_object("A", {0, 0, 0}) + "," + agent_object("B", {0, 0, 3}));
    // B walks from z 3 to z -3 along x = 0, and A stands at the origin in its way.
    agent("B").set_destination({0, 0, -3});  // straight through where A stood
    world->destroy(object("A"));
    frames(1);
    EXPECT_EQ(nav().agent_count(), 1u);
    EXPECT_TRUE(run_until([&] { return agent("B").reached_destination(); }, 5));
    // Avoiding an agent still in the crowd would push B sideways, so a nearly straight line shows
    // that A is gone.
    EXPECT_LT(std::abs(object("B").position().x), 0.05f) << "no ghost of A to steer around";
    expect_no_errors();
}

TEST_F(Agents, MovingTheObjectFromGameCodeWarpsTheAgent) {
    load(floor_object(20, 20) + "," + agent_object("A", {-6, 0, -6}));
    auto& a = agent("A");
    a.set_destination({6, 0, 6});
    frames(20);
    // Writes the object's position directly, without telling the agent, which has to notice the
    // move on the next frame.
    object("A").set_position({5, 0, -5});
    frames(1);
    // The tolerance leaves room for the walking done in that one frame.
    EXPECT_LT(flat_distance(object("A").position(), {5, 0, -5}), 0.2f) << "walks on from where it was put";
    // No new destination is given, so arriving shows that the move kept the old one.
    ASSERT_TRUE(run_until([&] { return a.reached_destination(); }, 10));

    a.warp({30, 2, 0});  // off the floor: onto the nearest surface point
    // The nearest surface point is 10 - 0.35 = 9.65 in x. It is read without a frame in between,
    // so warp itself must move the object.
    EXPECT_NEAR(object("A").position().x, 10 - 0.35f, 0.25f);
    EXPECT_NEAR(object("A").position().y, 0.0f, 0.05f);
    EXPECT_TRUE(a.on_surface());
}

TEST_F(Agents, ZeroLengthFramesChangeNothingAndWalkingGoesOnAfter) {
    load(floor_object(20, 20) + "," + agent_object("A", {-6, 0, 0}));
    auto& a = agent("A");
    a.set_destination({6, 0, 0});
    frames(20);
    const glm::vec3 before = object("A").position();
    const glm::vec3 velocity = a.velocity();
    object("A").has_changed = false;
    // Ten frames of length zero: position, velocity and change flag must all stay exactly as they
    // were.
    frames(10, 0.0);
    EXPECT_EQ(object("A").position(), before);
    EXPECT_EQ(a.velocity(), velocity);
    EXPECT_FALSE(object("A").has_changed);
    world->mutable_time().time_scale = 0;  // a paused clock is the same
    frames(10);
    world->mutable_time().time_scale = 1;
    EXPECT_EQ(object("A").position(), before);
    EXPECT_TRUE(run_until([&] { return a.reached_destination(); }, 10));
    // Dividing by a frame time of zero would give NaN, which would then spread through every later
    // position.
    EXPECT_FALSE(std::isnan(object("A").position().x));
}

TEST_F(Agents, LongFramesDoNotCarryAgentsThroughWalls) {
    // The wall is as wide as the floor, so there is no way around it and the goal cannot be
    // reached.
    load(floor_object(20, 20) + "," + box_object("Wall", {0, 0, 0}, {20, 1, 0.3f}) + "," +
         agent_object("A", {0, 0, -3}));
    auto& a = agent("A");
    a.set_destination({0, 0, 3});
    for (int i = 0; i < 10; ++i) {
        // Half a second in one frame is enough for a big step, yet the agent must still be on the
        // near side after each of the ten.
        world->step_frame(0.5);
        EXPECT_LT(object("A").position().z, -0.3f);
    }
    // The walk ends near z -0.5, which is the wall's face at -0.15 less the 0.35 clearance. That
    // is about 3.5 from the goal, so the distance must include the part no path covers.
    EXPECT_GT(a.remaining_distance(), 3.0f) << "the gap beyond the wall still counts";
    EXPECT_FALSE(a.reached_destination());
}

TEST_F(Agents, AgentsEnabledBeforeTheSurfaceWaitForIt) {
    // A scene put together by code: the agent comes first, then the floor.
    rt::Object& o = world->create_object("A");
    o.set_position({-4, 0.5f, 0});
    auto& a = o.add_component<rt::NavAgent>();
    // Given with no surface to snap to: the agent has to hold the request until it can be placed.
    a.set_destination({4, 0, 0});
    EXPECT_FALSE(a.on_surface());
    EXPECT_TRUE(a.has_destination());
    frames(3);
    // Exact equality, height included: an agent without a surface does not write to its object.
    EXPECT_EQ(o.position(), glm::vec3(-4, 0.5f, 0));

    rt::Object& floor = world->create_object("Floor");
    auto& w = floor.add_component<rt::NavWalkable>();
    // Set before the next frame, so the surface the agent finds there has the full 20 x 20 size.
    w.size = {20, 0, 20};
    w.center = {0, 0, 0};
    frames(1);
    EXPECT_TRUE(nav().has_surface());
    EXPECT_TRUE(a.on_surface());
    // The early request is now on the surface; x 4 is well inside the floor, so it stays where it
    // was asked for.
    EXPECT_NEAR(a.destination().x, 4.0f, 0.01f);
    EXPECT_TRUE(run_until([&] { return a.reached_destination(); }, 10));
    EXPECT_NEAR(o.position().y, 0.0f, 0.05f) << "the height comes from the surface";
}

TEST_F(Agents, RebuildPutsAgentsStandingInANewObstacleBesideIt) {
    load(floor_object(20, 20) + "," + agent_object("A", {0, 0, 0}));
    frames(2);
    rt::Object& block = world->create_object("Block");
    block.add_component<rt::BoxCollider>().set_size({2, 1, 2});
    // The new box spans -1 to 1 in x and z, right over the agent at the origin. The rebuilt
    // surface has a hole there, so the agent must be put beside it before it can walk.
    nav().rebuild();
    EXPECT_TRUE(agent("A").on_surface());
    agent("A").set_destination({0, 0, 6});
    ASSERT_TRUE(run_until([&] { return agent("A").reached_destination(); }, 10));
    EXPECT_LT(flat_distance(object("A").position(), {0, 0, 6}), 0.1f);
}

TEST_F(Agents, SceneReloadsBuildTheNewSceneSurface) {
    load(floor_object(20, 20) + "," + agent_object("A", {-5, 0, 0}));
    ASSERT_TRUE(nav().is_reachable({-5, 0, 0}, {5, 0, 0}));
    load(floor_object(4, 4) + "," + agent_object("B", {0, 0, 0}));
    // The second floor ends at 2, so x 5 was reachable only on the first scene's surface.
    EXPECT_FALSE(nav().is_reachable({0, 0, 0}, {5, 0, 0}));
    EXPECT_EQ(nav().agent_count(), 1u);
    EXPECT_TRUE(agent("B").on_surface());
    expect_no_errors();
}

TEST_F(Agents, ManyAgentsOutgrowTheFirstCrowdAndKeepTheirDestinations) {
    std::string objects = floor_object(40, 40);
    // Ten to a row and 1.2 apart: the integer division i / 10 picks the row, so A0 stands at (-15,
    // -15) and A99 at (-4.2, -4.2).
    for (int i = 0; i < 100; ++i)
        objects += "," + agent_object("A" + std::to_string(i), {-15.0f + static_cast<float>(i % 10) * 1.2f, 0,
                                                                -15.0f + (i / 10) * 1.2f});
    load(objects);
    for (int i = 0; i < 50; ++i) agent("A" + std::to_string(i)).set_destination({10, 0, 10});
    // Another 100 arrive while the first walk.
    for (int i = 0; i < 100; ++i) {
        // These stand at x 5 to 14 and z -15 to -6, inside the floor's edge at 20 and apart from
        // the first group.
        rt::Object& o = world->create_object("B" + std::to_string(i));
        o.set_position({5.0f + static_cast<float>(i % 10), 0, -15.0f + static_cast<float>(i / 10)});
        o.add_component<rt::NavAgent>();
    }
    EXPECT_EQ(nav().agent_count(), 200u);
    frames(120);
    // A0 started at x -15 and must have gained over 2 metres in these two seconds. An agent that
    // lost its destination when the crowd grew would fall short.
    EXPECT_GT(object("A0").position().x, -13.0f) << "still walking after the crowd grew";
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(agent("B" + std::to_string(i)).on_surface());
    expect_no_errors();
}

// Pairs the JSON of one component with a piece of the error it must cause.
struct BadField {
    const char* component;
    const char* message;
};

TEST_F(Agents, BadNumbersInContentNameTheirPlace) {
    const BadField cases[] = {
        {R"({"type": "NavAgent", "speed": -1})",
         "scenes/main.json: /objects/0/components/0/speed: expected a number not below 0, found"},
        {R"({"type": "NavAgent", "radius": 0})",
         "scenes/main.json: /objects/0/components/0/radius: expected a radius above 0, found"},
        {R"({"type": "NavAgent", "angular_speed": "fast"})",
         "scenes/main.json: /objects/0/components/0/angular_speed: expected a number"},
        {R"({"type": "NavWalkable", "size": [1, -1, 1]})",
         "scenes/main.json: /objects/0/components/0/size: expected a size [x, y, z] with no negative part"},
    };
    for (const auto& c : cases) {
        // The component is the first of the first object, which is why each expected path starts
        // with /objects/0/components/0.
        write_content("scenes/main",
                      std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}");
        try {
            world->load_scene(0);
            ADD_FAILURE() << "loaded: " << c.component;
        } catch (const rt::ContentError& e) {
            // Searched for anywhere in the text, as some of these messages go on with the value
            // that was found.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
