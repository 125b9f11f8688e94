// Shapes follow their colliders: a collider already placed in the physics world is placed again after any
// change that moves or resizes it, whether to its own fields, its object or an ancestor of its object, and
// it leaves when it or an ancestor is switched off.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace physics_tests {
namespace {

class ShapeSync : public PhysicsTest {
  protected:
    // A solid 2 x 2 box on an object C under a parent P under a grandparent G, all at the origin.
    struct Chain {
        rt::Object* g;
        rt::Object* p;
        rt::Object* c;
        rt::BoxCollider* box;
    };
    Chain chain(const std::string& name) {
        rt::Object& g = world->create_object(name + "G");
        rt::Object& p = world->create_object(name + "P", &g);
        rt::Object& c = world->create_object(name, &p);
        auto& b = c.add_component<rt::BoxCollider>();
        b.set_size({2, 1, 2});
        return {&g, &p, &c, &b};
    }
    // The footprint the physics world holds for `collider` as a solid static obstacle, if it holds one.
    std::optional<rt::Footprint> obstacle(const rt::Collider& collider) {
        for (const auto& o : physics().static_obstacles())
            if (o.collider == &collider) return o.footprint;
        return std::nullopt;
    }
};

// What a case expects of the footprint once the change is seen; nullopt: no solid obstacle any more.
struct Expected {
    float x = 0, z = 0, half_x = 1, half_z = 1, top = 0.5f;
    bool quarter_turn = false;
};

TEST_F(ShapeSync, AChangedColliderIsPlacedAgainAtTheNextQuery) {
    using Change = std::function<void(Chain&)>;
    struct Case {
        const char* what;
        Change change;
        std::optional<Expected> expected;
    };
    const Case cases[] = {
        {"own object moved",
         [](Chain& k) {
             k.c->set_local_position({1, 0, 0});
         },
         Expected{.x = 1}},
        {"grandparent moved",
         [](Chain& k) {
             k.g->set_local_position({3, 0, -2});
         },
         Expected{.x = 3, .z = -2}},
        {"parent moved after the grandparent was read",
         [](Chain& k) {
             (void)k.g->position();
             k.p->set_position({0, 0, 4});
         },
         Expected{.z = 4}},
        {"grandparent turned a quarter",
         [](Chain& k) {
             k.g->set_euler_angles({0, 90, 0});
         },
         Expected{.quarter_turn = true}},
        {"parent scaled",
         [](Chain& k) {
             k.p->set_local_scale({2, 1, 1});
         },
         Expected{.half_x = 2}},
        {"grandparent lifted",
         [](Chain& k) {
             k.g->set_local_position({0, 1, 0});
         },
         Expected{.top = 1.5f}},
        {"centre moved",
         [](Chain& k) {
             k.box->set_center({0, 0, 1});
         },
         Expected{.z = 1}},
        {"size changed",
         [](Chain& k) {
             k.box->set_size({4, 1, 2});
         },
         Expected{.half_x = 2}},
        {"height changed",
         [](Chain& k) {
             k.box->set_size({2, 3, 2});
         },
         Expected{.top = 1.5f}},
        {"made a trigger", [](Chain& k) { k.box->set_trigger(true); }, std::nullopt},
        {"disabled", [](Chain& k) { k.box->set_enabled(false); }, std::nullopt},
        {"grandparent deactivated", [](Chain& k) { k.g->set_active(false); }, std::nullopt},
        {"destroyed", [](Chain& k) { k.c->remove_component(*k.box); }, std::nullopt},
    };
    for (const auto& k : cases) {
        Chain ch = chain(k.what);
        ASSERT_TRUE(obstacle(*ch.box)) << k.what << ": placed before the change";
        step();  // placed and stepped: nothing is left pending
        k.change(ch);
        step();
        const auto f = obstacle(*ch.box);
        if (!k.expected) {
            EXPECT_FALSE(f) << k.what;
            continue;
        }
        ASSERT_TRUE(f) << k.what;
        const Expected& e = *k.expected;
        EXPECT_NEAR(f->center.x, e.x, 1e-4f) << k.what;
        EXPECT_NEAR(f->center.y, e.z, 1e-4f) << k.what;
        EXPECT_NEAR(f->half_extents.x, e.half_x, 1e-4f) << k.what;
        EXPECT_NEAR(f->half_extents.y, e.half_z, 1e-4f) << k.what;
        EXPECT_NEAR(f->top, e.top, 1e-4f) << k.what;
        EXPECT_NEAR(std::abs(std::sin(f->angle)), e.quarter_turn ? 1.0f : 0.0f, 1e-4f) << k.what;
    }
}

// The same seen from Box2D's side: the trigger pairs its broad phase proposes at a step, and the point query
// over its fixtures. A walker stands apart from (or inside) a 2 x 2 trigger zone on C under P under G; one
// change is made in the middle of a frame, and the next frame's step must report what it did.
TEST_F(ShapeSync, EveryKindOfChangeReachesTheBroadPhase) {
    using Change = std::function<void(Chain&)>;
    struct Case {
        const char* what;
        bool walker_inside;  // at the zone's centre, else 4 m along x (clear of it)
        Change before;       // made and stepped before the change (null: nothing)
        Change change;
        Strings reported;  // at the first step after the change
        glm::vec2 probe;   // a point the zone now covers or, with `covered` false, no longer does
        bool covered;
    };
    const Strings enter{"Zone:enter:Walker", "Walker:enter:Zone"};
    const Strings exit{"Zone:exit:Walker", "Walker:exit:Zone"};
    const Strings stay{"Zone:stay:Walker", "Walker:stay:Zone"};
    const Case cases[] = {
        {"own object moved onto the walker",
         false,
         nullptr,
         [](Chain& k) {
             k.c->set_position({4, 0, 0});
         },
         enter,
         {4, 0},
         true},
        {"parent moved onto the walker",
         false,
         nullptr,
         [](Chain& k) {
             k.p->set_local_position({4, 0, 0});
         },
         enter,
         {4, 0},
         true},
        {"grandparent turned so the zone swings onto the walker",
         false,
         [](Chain& k) {
             k.c->set_local_position({0, 0, 4});
         },
         [](Chain& k) {
             k.g->set_euler_angles({0, 90, 0});
         },
         enter,
         {4, 0},
         true},
        {"size grown to reach the walker",
         false,
         nullptr,
         [](Chain& k) {
             k.box->set_size({8, 1, 2});
         },
         enter,
         {3.8f, 0},
         true},
        {"centre moved onto the walker",
         false,
         nullptr,
         [](Chain& k) {
             k.box->set_center({4, 0, 0});
         },
         enter,
         {4, 0},
         true},
        {"moved off the walker",
         true,
         nullptr,
         [](Chain& k) {
             k.c->set_position({-4, 0, 0});
         },
         exit,
         {0, 0},
         false},
        {"no longer a trigger",
         true,
         nullptr,
         [](Chain& k) { k.box->set_trigger(false); },
         exit,
         {0, 0},
         false},
        {"a trigger again",
         true,
         [](Chain& k) { k.box->set_trigger(false); },
         [](Chain& k) { k.box->set_trigger(true); },
         enter,
         {0, 0},
         true},
        {"disabled", true, nullptr, [](Chain& k) { k.box->set_enabled(false); }, {}, {0, 0}, false},
        {"grandparent deactivated",
         true,
         nullptr,
         [](Chain& k) { k.g->set_active(false); },
         {},
         {0, 0},
         false},
        {"grandparent active again",
         true,
         [](Chain& k) { k.g->set_active(false); },
         [](Chain& k) { k.g->set_active(true); },
         enter,
         {0, 0},
         true},
        {"collider destroyed",
         true,
         nullptr,
         [](Chain& k) { k.c->remove_component(*k.box); },
         {},
         {0, 0},
         false},
        {"grandparent destroyed",
         true,
         nullptr,
         [](Chain& k) { k.g->world().destroy(*k.g); },
         {},
         {0, 0},
         false},
    };
    std::function<void()> in_frame;
    world->add_system(rt::Phase::PostUpdate, 0, [&](double) {
        if (in_frame) std::exchange(in_frame, nullptr)();
    });
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Chain ch = chain("Zone");
        ch.box->set_trigger(true);
        ch.c->add_component<TriggerLog>(journal);
        rt::Object& walker = body("Walker", {k.walker_inside ? 0.0f : 4.0f, 0}, true).object();
        const rt::Ref<rt::Object> zone_tree(ch.g);
        step(2);
        if (k.before) {
            k.before(ch);
            step(2);
        }
        take();
        std::vector<rt::Collider*> found_at_once;
        in_frame = [&] {
            k.change(ch);
            // Destruction waits for the frame's end; the shape must not.
            found_at_once = physics().overlap_point(k.probe.x, k.probe.y);
        };
        step();
        take();  // the change came after this frame's step
        step();
        EXPECT_EQ(take(), k.reported);
        EXPECT_EQ(found_at_once.size(), k.covered ? 1u : 0u) << "queried in the frame of the change";
        const auto found = physics().overlap_point(k.probe.x, k.probe.y);
        EXPECT_EQ(found.size(), k.covered ? 1u : 0u);
        step();
        const Strings after = take();
        EXPECT_EQ(after, k.covered ? stay : Strings{}) << "the step after";
        world->destroy(walker);
        if (zone_tree) world->destroy(*zone_tree);
        step();
    }
}

// The same for the round shapes' own fields, and for a collider made a trigger: it is then found by point.
TEST_F(ShapeSync, RoundShapesAndTriggersFollowTheirFields) {
    auto& sphere = object("Sphere", {0, 0}, false).add_component<rt::SphereCollider>();
    auto& capsule = object("Capsule", {10, 0}, false).add_component<rt::CapsuleCollider>();
    auto& zone = box("Zone", {20, 0}, {2, 2}, false);
    ASSERT_TRUE(obstacle(sphere) && obstacle(capsule) && obstacle(zone));
    EXPECT_TRUE(physics().overlap_point(20, 0).empty());
    step();

    sphere.set_radius(2);
    capsule.set_radius(1.5f);
    capsule.set_height(6);
    zone.set_trigger(true);
    step();
    ASSERT_TRUE(obstacle(sphere) && obstacle(capsule));
    EXPECT_NEAR(obstacle(sphere)->radius, 2, 1e-4f);
    EXPECT_NEAR(obstacle(capsule)->radius, 1.5f, 1e-4f);
    EXPECT_NEAR(obstacle(capsule)->top, 3, 1e-4f);
    EXPECT_FALSE(obstacle(zone));
    EXPECT_EQ(physics().overlap_point(20, 0), (std::vector<rt::Collider*>{&zone}));

    zone.set_trigger(false);  // and back, between steps: a query sees it at once
    EXPECT_TRUE(physics().overlap_point(20, 0).empty());
    EXPECT_TRUE(obstacle(zone));
}

}  // namespace
}  // namespace physics_tests
