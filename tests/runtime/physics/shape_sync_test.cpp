// Shapes follow their colliders: a collider already placed in the physics world is placed again after any
// change that moves or resizes it, whether to its own fields, its object or an ancestor of its object, and
// it leaves when it or an ancestor is switched off.
#include <cmath>
#include <functional>
#include <optional>
#include <string>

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
        b.size = {2, 1, 2};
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
             k.box->center = {0, 0, 1};
         },
         Expected{.z = 1}},
        {"size changed",
         [](Chain& k) {
             k.box->size = {4, 1, 2};
         },
         Expected{.half_x = 2}},
        {"height changed",
         [](Chain& k) {
             k.box->size = {2, 3, 2};
         },
         Expected{.top = 1.5f}},
        {"made a trigger", [](Chain& k) { k.box->is_trigger = true; }, std::nullopt},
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

// The same for the round shapes' own fields, and for a collider made a trigger: it is then found by point.
TEST_F(ShapeSync, RoundShapesAndTriggersFollowTheirFields) {
    auto& sphere = object("Sphere", {0, 0}, false).add_component<rt::SphereCollider>();
    auto& capsule = object("Capsule", {10, 0}, false).add_component<rt::CapsuleCollider>();
    auto& zone = box("Zone", {20, 0}, {2, 2}, false);
    ASSERT_TRUE(obstacle(sphere) && obstacle(capsule) && obstacle(zone));
    EXPECT_TRUE(physics().overlap_point(20, 0).empty());
    step();

    sphere.radius = 2;
    capsule.radius = 1.5f;
    capsule.height = 6;
    zone.is_trigger = true;
    step();
    ASSERT_TRUE(obstacle(sphere) && obstacle(capsule));
    EXPECT_NEAR(obstacle(sphere)->radius, 2, 1e-4f);
    EXPECT_NEAR(obstacle(capsule)->radius, 1.5f, 1e-4f);
    EXPECT_NEAR(obstacle(capsule)->top, 3, 1e-4f);
    EXPECT_FALSE(obstacle(zone));
    EXPECT_EQ(physics().overlap_point(20, 0), (std::vector<rt::Collider*>{&zone}));

    zone.is_trigger = false;  // and back, between steps: a query sees it at once
    EXPECT_TRUE(physics().overlap_point(20, 0).empty());
    EXPECT_TRUE(obstacle(zone));
}

}  // namespace
}  // namespace physics_tests
