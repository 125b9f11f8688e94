// World placement through the hierarchy: an object's world matrix follows every change above it, however the
// change was made, including after the placement was read once (so a kept copy would be out of date).
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "tests/support/world_fixture.hpp"

namespace {

using WorldPlacement = testing_support::WorldTest;

// Grandparent G at (10, 0, 0), parent P at local (0, 0, 5), child C at local (1, 0, 0): C is at (11, 0, 5).
struct Chain {
    explicit Chain(rt::World& w) : world(w) {
        g = &world.create_object("G");
        g->set_local_position({10, 0, 0});
        p = &world.create_object("P", g);
        p->set_local_position({0, 0, 5});
        c = &world.create_object("C", p);
        c->set_local_position({1, 0, 0});
    }
    rt::World& world;
    rt::Object* g = nullptr;
    rt::Object* p = nullptr;
    rt::Object* c = nullptr;
};

// Where `o` stands and where it faces (its forward axis in world space, from its world rotation).
void expect_at(const rt::Object& o, glm::vec3 expected, const std::string& what,
               glm::vec3 facing = {0, 0, 1}) {
    const glm::vec3 from_matrix = glm::vec3(o.local_to_world()[3]);
    const glm::vec3 from_position = o.position();
    const glm::vec3 forward = o.forward();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(from_matrix[i], expected[i], 1e-4) << what << " (matrix, axis " << i << ")";
        EXPECT_NEAR(from_position[i], expected[i], 1e-4) << what << " (position, axis " << i << ")";
        EXPECT_NEAR(forward[i], facing[i], 1e-4) << what << " (facing, axis " << i << ")";
    }
}

TEST_F(WorldPlacement, AGrandchildFollowsEveryChangeAboveItAfterBeingRead) {
    struct Case {
        const char* what;
        std::function<void(Chain&)> change;
        glm::vec3 child_at;
        glm::vec3 child_facing{0, 0, 1};
    };
    const Case cases[] = {
        {"grandparent moved",
         [](Chain& t) {
             t.g->set_local_position({-3, 2, 0});
         },
         {-2, 2, 5}},
        {"grandparent moved in world space",
         [](Chain& t) {
             t.g->set_position({0, 0, 0});
         },
         {1, 0, 5}},
        {"grandparent turned a quarter about y",
         [](Chain& t) {
             t.g->set_local_euler_angles({0, 90, 0});
         },
         {15, 0, -1},
         {1, 0, 0}},
        {"parent turned half about y in world space after it was read",
         [](Chain& t) {
             (void)t.p->rotation();
             t.p->set_rotation(rt::quat_from_euler({0, 180, 0}));
         },
         {9, 0, 5},
         {0, 0, -1}},
        {"grandparent scaled", [](Chain& t) { t.g->set_local_scale(glm::vec3(2)); }, {12, 0, 10}},
        {"parent moved",
         [](Chain& t) {
             t.p->set_local_position({0, 1, 0});
         },
         {11, 1, 0}},
        {"grandparent re-parented under a moved root, placement not kept",
         [](Chain& t) {
             auto& root = t.world.create_object("R");
             root.set_local_position({0, 0, 100});
             t.g->set_parent(&root, false);
         },
         {11, 0, 105}},
        {"parent re-parented to the scene root, placement not kept",
         [](Chain& t) { t.p->set_parent(nullptr, false); },
         {1, 0, 5}},
    };
    for (const auto& k : cases) {
        Chain chain(*world);
        expect_at(*chain.c, {11, 0, 5}, std::string(k.what) + ", before");
        k.change(chain);
        expect_at(*chain.c, k.child_at, k.what, k.child_facing);
        // Read again without a change: the same answer.
        expect_at(*chain.c, k.child_at, std::string(k.what) + ", read twice", k.child_facing);
    }
}

// Trees built off the world are read before they are hung under their parent: what was read then (under no
// parent) must not stand once they hang under one.
TEST_F(WorldPlacement, ATreeReadBeforeItIsHungFollowsItsNewParent) {
    Chain chain(*world);
    auto tree = std::make_unique<rt::Object>(*world, "T");
    tree->set_local_position({1, 0, 0});
    auto leaf = std::make_unique<rt::Object>(*world, "L");
    leaf->set_local_position({0, 2, 0});
    rt::Object& leaf_ref = tree->add_built_child(std::move(leaf));
    expect_at(leaf_ref, {1, 2, 0}, "built, not yet hung");

    auto branch = std::make_unique<rt::Object>(*world, "B");
    branch->set_local_position({0, 0, 3});
    expect_at(*branch, {0, 0, 3}, "branch alone");
    rt::Object& branch_ref = tree->add_built_child(std::move(branch));
    expect_at(branch_ref, {1, 0, 3}, "branch added to the tree");

    // Under the chain turned a quarter about y: C stands at (15, 0, -1), its x along world -z.
    chain.g->set_local_euler_angles({0, 90, 0});
    world->attach(std::move(tree), chain.c);
    expect_at(leaf_ref, {15, 2, -2}, "leaf after the tree was attached", {1, 0, 0});
    expect_at(branch_ref, {18, 0, -2}, "branch after the tree was attached", {1, 0, 0});
    chain.g->set_local_position({0, 0, 0});
    expect_at(leaf_ref, {5, 2, -2}, "leaf after the grandparent moved", {1, 0, 0});
}

// Moving to a point and reading it back goes through the inverse of the parents' placement.
TEST_F(WorldPlacement, PointsRoundTripThroughAChangedHierarchy) {
    Chain chain(*world);
    rt::Object* g = chain.g;
    rt::Object* p = chain.p;
    g->set_local_euler_angles({0, 90, 0});
    (void)chain.c->position();
    chain.c->set_position({0, 0, 0});
    expect_at(*chain.c, {0, 0, 0}, "placed at the origin", {1, 0, 0});
    // P stands at (15, 0, 0) turned a quarter, so its local x points along world -z.
    const glm::vec3 back = p->inverse_transform_point({15, 0, -1});
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.z, 0, 1e-4);
    g->set_local_position({0, 0, 0});
    const glm::vec3 moved = p->inverse_transform_point({5, 0, -1});
    EXPECT_NEAR(moved.x, 1, 1e-4);
    EXPECT_NEAR(moved.z, 0, 1e-4);
}

}  // namespace
