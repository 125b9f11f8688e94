// What the game and the navigation build ask of the physics world, and colliders loaded from content.
#include <cmath>

#include <gtest/gtest.h>

#include "physics_fixture.hpp"
#include "runtime/physics/physics_registration.hpp"

namespace physics_tests {
namespace {

class Queries : public PhysicsTest {};

TEST_F(Queries, StaticObstaclesAreTheSolidCollidersWithoutABody) {
    // The size is given in x and z, and the helper sets the height to 1. Centre, scale and turn
    // are all non-trivial here, so applying them in the wrong order shows up in the footprint.
    auto& wall = box("Wall", {1, 2}, {2, 4}, false);
    wall.set_center({0.5f, 0.5f, 0});
    wall.object().set_local_scale({2, 1, 0.5f});
    wall.object().set_euler_angles({0, 90, 0});
    auto& pillar = object("Pillar", {-3, 0}).add_component<rt::SphereCollider>();
    pillar.set_radius(0.4f);
    pillar.object().set_local_scale({1, 3, 1});  // a sphere grows with its largest scale
    auto& post = object("Post", {5, 5}).add_component<rt::CapsuleCollider>();
    post.set_radius(0.3f);
    post.object().set_local_scale({2, 1, 1.5f});           // a capsule's circle with its largest floor scale
    box("Zone", {0, 0}, {3, 3}, true);                     // a trigger
    body("Avatar", {8, 8}, false);                         // on a body
    box("Off", {0, 0}, {1, 1}, false).set_enabled(false);  // disabled
    box("Away", {0, 0}, {1, 1}, false).object().set_active(false);

    const auto obstacles = physics().static_obstacles();  // asked before any step, as at scene load
    // Seven colliders exist; the trigger, the one on a body, the disabled one and the one on an
    // inactive object must be left out.
    ASSERT_EQ(obstacles.size(), 3u);
    // The checks by index rely on obstacles coming back in the order they were created.
    EXPECT_EQ(obstacles[0].collider, &wall);
    EXPECT_EQ(obstacles[1].collider, &pillar);
    EXPECT_EQ(obstacles[2].collider, &post);

    const rt::Footprint& w = obstacles[0].footprint;
    EXPECT_EQ(w.shape, rt::Footprint::Shape::Box);
    // Local centre (0.5, 0.5, 0) scaled to (1, 0.5, 0), turned a quarter about y: (0, 0.5, -1).
    EXPECT_NEAR(w.center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(w.center.y, 1.0f, 1e-5f);
    // Half extents are scaled but stay in the box's own axes: 2 * 2 / 2 = 2 and 4 * 0.5 / 2 = 1.
    // The turn is held in the angle alone.
    EXPECT_NEAR(w.half_extents.x, 2.0f, 1e-5f);
    EXPECT_NEAR(w.half_extents.y, 1.0f, 1e-5f);
    // The absolute sine accepts a quarter turn of either sign.
    EXPECT_NEAR(std::abs(std::sin(w.angle)), 1.0f, 1e-5f) << "a quarter turn";
    // The bounds are packed as min x, min z, max x, max z. The quarter turn swaps the half extents
    // to 1 along x and 2 along z, so around the centre (1, 1) they run from 0 to 2 and from -1 to
    // 3.
    const glm::vec4 b = w.bounds();
    EXPECT_NEAR(b.x, 0.0f, 1e-5f);
    EXPECT_NEAR(b.z, 2.0f, 1e-5f);
    EXPECT_NEAR(b.y, -1.0f, 1e-5f);
    EXPECT_NEAR(b.w, 3.0f, 1e-5f);
    EXPECT_NEAR(w.bottom, 0.0f, 1e-5f);
    EXPECT_NEAR(w.top, 1.0f, 1e-5f);

    EXPECT_EQ(obstacles[1].footprint.shape, rt::Footprint::Shape::Circle);
    // The radius 0.4 times the largest scale, 3, even though that scale is the vertical one.
    EXPECT_NEAR(obstacles[1].footprint.radius, 1.2f, 1e-5f);
    // The radius 0.3 times 2, the larger of the x and z scales.
    EXPECT_NEAR(obstacles[2].footprint.radius, 0.6f, 1e-5f);
    EXPECT_NEAR(obstacles[2].footprint.top, 1.0f, 1e-5f) << "half its height of 2";
    EXPECT_EQ(wall.world_bounds_xz(), b);
}

TEST_F(Queries, OverlapPointFindsTheTriggersHoldingAPoint) {
    auto& big = box("Big", {0, 0}, {4, 4}, true);
    auto& turned = box("Turned", {0, 0}, {4, 0.5f}, true);
    turned.object().set_euler_angles({0, 45, 0});
    // This box covers every point queried near the origin but is no trigger, so it must not show
    // up in any answer.
    box("Solid", {0, 0}, {6, 6}, false);
    auto& ring = object("Ring", {3, 3}).add_component<rt::SphereCollider>();
    ring.set_trigger(true);

    EXPECT_EQ(physics().overlap_point(1, -1), (std::vector<rt::Collider*>{&big, &turned}))
        << "inside the turned box along its diagonal";
    // The turned box's axis-aligned bound reaches about 1.59 on each axis, so (1, 1) passes a
    // bounds test; it is still 1.41 from the box's long axis, whose half width is only 0.25.
    EXPECT_EQ(physics().overlap_point(1, 1), (std::vector<rt::Collider*>{&big}))
        << "inside the turned box's bound but not the box";
    EXPECT_EQ(physics().overlap_point(3.2f, 3.2f), (std::vector<rt::Collider*>{&ring}));
    // The point lies inside the solid box alone, so an answer here would mean that solids are
    // counted.
    EXPECT_TRUE(physics().overlap_point(2.8f, -2.8f).empty());
    big.set_enabled(false);
    // No step runs between disabling the box and asking again, so the query must follow the
    // current state of the colliders.
    EXPECT_EQ(physics().overlap_point(1, -1), (std::vector<rt::Collider*>{&turned}));
}

TEST_F(Queries, OverlapsOfListsTheOtherSidesAtTheLastStep) {
    auto& z1 = box("Z1", {0, 0}, {2, 2}, true);
    auto& z2 = box("Z2", {0.5f, 0}, {2, 2}, true);
    auto& walker = body("Walker", {0, 0}, true);
    const rt::Collider& w = *walker.object().get_component<rt::Collider>();
    // The shapes already overlap, but the list is filled by a step, so it is empty before the
    // first one.
    EXPECT_TRUE(physics().overlaps_of(w).empty());
    step();
    EXPECT_EQ(physics().overlaps_of(w), (std::vector<rt::Collider*>{&z1, &z2}));
    // The two zones overlap each other as well, yet only the walker is listed: two triggers
    // without a body do not form a pair. The cast only makes the pointer type match the list's.
    EXPECT_EQ(physics().overlaps_of(z2), (std::vector<rt::Collider*>{const_cast<rt::Collider*>(&w)}));
}

class FromContent : public PhysicsTest {
  protected:
    void SetUp() override {
        // The types must be registered before a scene is loaded, since content refers to
        // components by their type names.
        rt::register_physics_types(rt::registry());
        world->set_build_scenes({"main"});
    }
};

TEST_F(FromContent, FieldsLoadByTheirContentNames) {
    write_content("scenes/main", R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "center": [0, 0.5, 1], "size": [2, 1, 3],
                                         "is_trigger": true}]},
        {"name": "Ball", "components": [{"type": "SphereCollider", "center": [1, 0, 0], "radius": 0.25,
                                         "is_trigger": true}]},
        {"name": "Customer", "tag": "Customer", "position": [0, 0, 1],
         "components": [{"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.3, "height": 1.8,
                         "is_trigger": false},
                        {"type": "Rigidbody", "is_kinematic": true, "velocity": [1, 0, 0]}]}]})");
    world->load_scene(0);
    auto& zone = *world->find("Zone")->get_component<rt::BoxCollider>();
    EXPECT_TRUE(zone.is_trigger());
    EXPECT_EQ(zone.center(), glm::vec3(0, 0.5f, 1));
    EXPECT_EQ(zone.size(), glm::vec3(2, 1, 3));
    auto& ball = *world->find("Ball")->get_component<rt::SphereCollider>();
    EXPECT_EQ(ball.radius(), 0.25f);
    EXPECT_EQ(ball.center(), glm::vec3(1, 0, 0));
    auto& capsule = *world->find("Customer")->get_component<rt::CapsuleCollider>();
    EXPECT_EQ(capsule.radius(), 0.3f);
    EXPECT_EQ(capsule.height(), 1.8f);
    EXPECT_FALSE(capsule.is_trigger());
    auto& rb = *world->find("Customer")->get_component<rt::Rigidbody>();
    EXPECT_TRUE(rb.is_kinematic);
    EXPECT_EQ(rb.velocity, glm::vec3(1, 0, 0));
    // The capsule finds the body on its own object; the zone has none there and must report null.
    EXPECT_EQ(capsule.attached_body(), &rb);
    EXPECT_EQ(zone.attached_body(), nullptr);

    // The log is added after loading and only to the zone, so the journal holds the zone's side of
    // the contact and nothing from the customer.
    world->find("Zone")->add_component<TriggerLog>(journal);
    step();
    // The zone spans z from -0.5 to 2.5 and the customer stands at z = 1, so one step gives one
    // enter. The ball also overlaps the zone in x and z, but neither has a body, so that pair adds
    // no line.
    EXPECT_EQ(take(), Strings{"Zone:enter:Customer"});
    expect_no_errors();
}

TEST_F(FromContent, AWrongFieldTypeNamesTheFileAndPath) {
    write_content("scenes/main", R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "is_trigger": "yes"}]}]})");
    try {
        world->load_scene(0);
        // FAIL records the failure and returns from the test, so a load that wrongly succeeds does
        // not pass unnoticed.
        FAIL() << "expected a content error";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        // The message must name the file with its extension, although the scene was written and
        // listed without one.
        EXPECT_NE(what.find("scenes/main.json"), std::string::npos) << what;
        EXPECT_NE(what.find("is_trigger"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace physics_tests
