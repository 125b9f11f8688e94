// The surface: floors and obstacle cut-outs with the agent's clearance, which colliders count as
// obstacles, reachability, and outline helpers.
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "nav_fixture.hpp"
#include "runtime/nav/nav_geometry.hpp"
#include "runtime/nav/nav_surface.hpp"

namespace {

using nav_tests::box_object;
using nav_tests::flat_distance;
using nav_tests::floor_object;
using nav_tests::NavTest;

// Distance from p to an axis-aligned rectangle's outline in (x, z); negative inside.
float signed_distance_to_box(glm::vec3 p, glm::vec2 center, glm::vec2 half) {
    // The first term is the distance outside the rectangle and is zero inside; the second is the
    // depth inside and is zero outside. With half (2, 1) about the origin, the point x = 3, z = 0
    // gives d = (1, -1), so 1 + 0 = 1; the origin gives d = (-2, -1), so 0 - 1 = -1.
    const glm::vec2 d = glm::abs(glm::vec2(p.x, p.z) - center) - half;
    return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}

TEST(NavSurfaceBuild, ObstacleIsCutOutWithTheAgentRadiusAround) {
    rt::NavGeometry g;
    g.add_floor_box(glm::mat4(1.0f), {0, -0.05f, 0}, {20, 0.1f, 20});
    g.add_obstacle_box(glm::mat4(1.0f), {0, 0.5f, 0}, {4, 1, 2});
    const rt::NavSettings settings;
    const auto surface = rt::NavSurface::build(g, settings);
    ASSERT_TRUE(surface);

    // Points on the obstacle snap out to its clearance ring, never short of it.
    for (glm::vec3 p :
         {glm::vec3(0, 0, 0), glm::vec3(1.9f, 0, 0.9f), glm::vec3(-1.5f, 0, 0), glm::vec3(0, 2, 0.5f)}) {
        const auto q = surface->nearest_point(p);
        ASSERT_TRUE(q);
        // The half extents (2, 1) are half the obstacle's 4 x 2 footprint, so they must change
        // together with its size.
        const float clearance = signed_distance_to_box(*q, {0, 0}, {2, 1});
        // The lower bound allows only 2 cm of slack, since a point any nearer would let the agent
        // touch the obstacle; the upper bound allows two cells for the rounding of the voxel grid.
        EXPECT_GE(clearance, settings.agent_radius - 0.02f) << p.x << "," << p.z;
        EXPECT_LE(clearance, settings.agent_radius + 2 * settings.cell_size) << p.x << "," << p.z;
        EXPECT_NEAR(q->y, 0.0f, 0.1f) << "heights come from the floor";
    }
    // Open floor stays where it is.
    const auto open = surface->nearest_point({6, 0, 6});
    ASSERT_TRUE(open);
    EXPECT_LT(flat_distance(*open, {6, 0, 6}), 0.01f);
    // The floor's edge keeps the clearance too.
    const auto edge = surface->nearest_point({30, 0, 0});
    ASSERT_TRUE(edge);
    // The 20 m floor ends at x = 10, so a query at x = 30 must land one agent radius inside that
    // edge.
    EXPECT_NEAR(edge->x, 10 - settings.agent_radius, 2 * settings.cell_size);
}

TEST(NavSurfaceBuild, TurnedBoxesCutTheirTurnedFootprint) {
    rt::NavGeometry g;
    g.add_floor_box(glm::mat4(1.0f), {0, -0.05f, 0}, {20, 0.1f, 20});
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 1, 0));
    // Half the length is 3 m, so the wall's ends lie near (2.1, -2.1) and (-2.1, 2.1), and the
    // point (1, -1) queried below is on its centre line.
    g.add_obstacle_box(turned, {0, 0.5f, 0}, {6, 1, 0.4f});  // a thin wall along the diagonal
    const auto surface = rt::NavSurface::build(g, rt::NavSettings{});
    ASSERT_TRUE(surface);
    // The wall runs along (1, -1); across it the floor is open, and so is where the unturned box would be.
    EXPECT_GT(flat_distance(*surface->nearest_point({1, 0, -1}), {1, 0, -1}), 0.3f);
    // This point is about 1.41 m across from the wall's centre line, well past the half thickness
    // of 0.2 m plus the clearance.
    EXPECT_LT(flat_distance(*surface->nearest_point({1, 0, 1}), {1, 0, 1}), 0.01f);
    // An unturned box would reach x = 3 and cover this point, so the check fails if the build
    // ignores the rotation in the matrix.
    EXPECT_LT(flat_distance(*surface->nearest_point({2.5f, 0, 0}), {2.5f, 0, 0}), 0.01f);
}

TEST(NavSurfaceBuild, NoFloorOrAFullyCoveredFloorGivesNoSurface) {
    rt::NavGeometry none;
    EXPECT_FALSE(rt::NavSurface::build(none, rt::NavSettings{}));
    rt::NavGeometry covered;
    covered.add_floor_box(glm::mat4(1.0f), {0, 0, 0}, {4, 0, 4});
    // The 5 m box overhangs the 4 m floor by half a metre on each side, which leaves no strip of
    // floor at the edges.
    covered.add_obstacle_box(glm::mat4(1.0f), {0, 0, 0}, {5, 1, 5});
    EXPECT_FALSE(rt::NavSurface::build(covered, rt::NavSettings{}));
}

// An enclosure of four thin walls, 4 m inside, on a 20 m floor.
rt::NavGeometry enclosure(float door_width) {
    rt::NavGeometry g;
    g.add_floor_box(glm::mat4(1.0f), {0, -0.05f, 0}, {20, 0.1f, 20});
    const float t = 0.1f;  // thinner than a voxel: must still leave no gap
    // Each wall is longer by its own thickness, so it runs from -2.05 to 2.05 and overlaps its
    // neighbours at the corners; with a length of just 4 the corners would have notches.
    g.add_obstacle_box(glm::mat4(1.0f), {0, 0.5f, 2}, {4 + t, 1, t});
    g.add_obstacle_box(glm::mat4(1.0f), {-2, 0.5f, 0}, {t, 1, 4 + t});
    g.add_obstacle_box(glm::mat4(1.0f), {2, 0.5f, 0}, {t, 1, 4 + t});
    // A width of zero or less closes the fourth side with a single wall.
    if (door_width <= 0) {
        g.add_obstacle_box(glm::mat4(1.0f), {0, 0.5f, -2}, {4 + t, 1, t});
    } else {
        // For a door of 1.6 each side piece is 1.2 long, centred at x = -1.4 and 1.4. The added
        // thickness makes them 1.3, so the clear opening runs from -0.75 to 0.75. It has to stay
        // wider than twice the agent's radius, or the clearance from both pieces would close it.
        const float side = (4 - door_width) / 2;
        g.add_obstacle_box(glm::mat4(1.0f), {-2 + side / 2, 0.5f, -2}, {side + t, 1, t});
        g.add_obstacle_box(glm::mat4(1.0f), {2 - side / 2, 0.5f, -2}, {side + t, 1, t});
    }
    return g;
}

TEST(NavSurfaceReach, AnEnclosedAreaIsUnreachableAndADoorOpensIt) {
    const auto closed = rt::NavSurface::build(enclosure(0), rt::NavSettings{});
    ASSERT_TRUE(closed);
    const glm::vec3 outside(-6, 0, -6), inside(0, 0, 0);
    EXPECT_FALSE(closed->is_reachable(outside, inside, 0.5f));
    // Asked both ways, because reachability must not depend on which side of the wall the search
    // starts from.
    EXPECT_FALSE(closed->is_reachable(inside, outside, 0.5f));
    // The enclosure blocks only its own inside; the two outer corners are still joined around it.
    EXPECT_TRUE(closed->is_reachable(outside, {6, 0, 6}, 0.5f));
    EXPECT_TRUE(closed->is_reachable(inside, {0.8f, 0, 0.8f}, 0.5f));
    EXPECT_TRUE(closed->nearest_point(inside)) << "the inside is surface, only cut off";

    const auto open = rt::NavSurface::build(enclosure(1.6f), rt::NavSettings{});
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->is_reachable(outside, inside, 0.5f));
    // The door is in the wall at z = -2, and the path must end at the target itself, not at the
    // nearest point outside the walls.
    const auto path = open->find_path(outside, inside);
    ASSERT_GE(path.size(), 2u);
    EXPECT_LT(flat_distance(path.back(), inside), 0.05f);
}

TEST(NavSurfaceReach, PointsBeyondTheGapAreNotReachable) {
    const auto surface = rt::NavSurface::build(enclosure(1.6f), rt::NavSettings{});
    // Inside the wall itself: the nearest surface point is a clearance away.
    EXPECT_TRUE(surface->is_reachable({-6, 0, -6}, {2, 0, 0}, 0.5f));
    // The last argument is how far the target may lie from the surface. The point is in the middle
    // of the wall at x = 2, so the nearest surface is half the wall's thickness plus the clearance
    // away: within 0.5 but beyond 0.2.
    EXPECT_FALSE(surface->is_reachable({-6, 0, -6}, {2, 0, 0}, 0.2f));
    // Far off the floor.
    EXPECT_FALSE(surface->is_reachable({-6, 0, -6}, {40, 0, 0}, 0.5f));
}

class SceneObstacles : public NavTest {};

struct ObstacleCase {
    const char* what;
    // May hold a parent with children, as in the ancestor case; it is pasted into the scene's
    // object list, so it must be valid JSON without a trailing comma.
    const char* objects;  // placed at the origin
    bool blocks;
};

TEST_F(SceneObstacles, OnlyEnabledSolidStaticCollidersBlock) {
    const ObstacleCase cases[] = {
        {"static box", R"({"name": "O", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]})", true},
        {"static sphere", R"({"name": "O", "components": [{"type": "SphereCollider", "radius": 1}]})", true},
        {"static capsule", R"({"name": "O", "components": [{"type": "CapsuleCollider", "radius": 1}]})",
         true},
        {"scaled sphere",
         R"({"name": "O", "scale": [2, 2, 2], "components": [{"type": "SphereCollider", "radius": 0.5}]})",
         true},
        {"trigger",
         R"({"name": "O", "components": [{"type": "BoxCollider", "size": [2, 1, 2], "is_trigger": true}]})",
         false},
        {"disabled",
         R"({"name": "O", "components": [{"type": "BoxCollider", "enabled": false, "size": [2, 1, 2]}]})",
         false},
        {"inactive object",
         R"({"name": "O", "active": false, "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]})",
         false},
        {"body on the object",
         R"({"name": "O", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}, {"type": "Rigidbody"}]})",
         false},
        {"body on an ancestor", R"({"name": "P", "components": [{"type": "Rigidbody", "is_kinematic": true}],
            "children": [{"name": "O", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]}]})",
         false},
        {"walking agent", R"({"name": "O", "position": [0, 0, 0], "components": [{"type": "NavAgent"},
            {"type": "CapsuleCollider", "radius": 1}]})",
         false},
    };
    for (const auto& c : cases) {
        // Each case loads a fresh scene over the last one, so a case must not rely on objects from
        // an earlier one.
        load(floor_object(20, 20) + "," + c.objects);
        ASSERT_TRUE(nav().has_surface()) << c.what;
        // The query is a little off centre; at the exact origin the sides of a square obstacle
        // would all be equally near.
        const auto p = nav().nearest_point({0.3f, 0, 0.2f});
        ASSERT_TRUE(p) << c.what;
        // Every blocking shape reaches 1 m from the origin (half of 2, radius 1, or radius 0.5
        // scaled by 2), so a blocked query lands at least that far out plus the clearance.
        // Otherwise the point must stay where it was asked.
        if (c.blocks)
            EXPECT_GT(flat_distance(*p, {0, 0, 0}), 1.3f) << c.what;
        else
            EXPECT_LT(flat_distance(*p, {0.3f, 0, 0.2f}), 0.01f) << c.what;
    }
    expect_no_errors();
}

TEST_F(SceneObstacles, RebuildTakesInObstaclesAddedSince) {
    load(floor_object(20, 20));
    EXPECT_TRUE(nav().is_reachable({-5, 0, 0}, {0, 0, 0}));
    rt::Object& wall = world->create_object("Block");
    // The 2 x 2 box covers the target at the origin, assuming nothing moves the new object from
    // there.
    wall.add_component<rt::BoxCollider>().set_size({2, 1, 2});
    EXPECT_TRUE(nav().is_reachable({-5, 0, 0}, {0, 0, 0})) << "the built surface stands until rebuilt";
    nav().rebuild();
    // The nearest surface is now more than a metre from the target, further than the default gap
    // allows.
    EXPECT_FALSE(nav().is_reachable({-5, 0, 0}, {0, 0, 0}));
    EXPECT_GE(nav().last_build_seconds(), 0.0);
}

TEST_F(SceneObstacles, ScenesWithoutFloorHaveNoSurfaceAndAnswerNothing) {
    // The scene has an obstacle and an agent but no NavWalkable, so there is no floor to build a
    // surface from.
    load(box_object("Box", {0, 0, 0}, {1, 1, 1}) + "," + nav_tests::agent_object("A", {0, 0, 0}));
    EXPECT_FALSE(nav().has_surface());
    EXPECT_FALSE(nav().nearest_point({0, 0, 0}));
    EXPECT_FALSE(nav().is_reachable({0, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(agent("A").set_destination({3, 0, 0})) << "kept until a surface exists";
    frames(5);
    EXPECT_FALSE(agent("A").on_surface());
    // Compared exactly, since an agent without a surface must not be moved at all, even with a
    // destination set.
    EXPECT_EQ(object("A").position(), glm::vec3(0, 0, 0));
}

struct HullCase {
    std::vector<glm::vec2> points;
    std::size_t corners;
};

TEST(NavOutline, HullsAreConvexCounterClockwiseAndGrowOutward) {
    const HullCase cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}}, 4},  // inner point dropped
        {{{0, 0}, {2, 0}, {1, 0}, {1, 1}}, 3},                // collinear point dropped
        {{{0, 0}, {0, 0}, {1, 1}, {1, 1}}, 2},                // degenerate: too few distinct points
    };
    for (const auto& c : cases) {
        const auto hull = rt::convex_hull(c.points);
        ASSERT_EQ(hull.size(), c.corners);
        // Two points enclose no area, so the winding check below would see a sum of zero and fail.
        if (hull.size() < 3) continue;
        float area2 = 0;
        for (std::size_t i = 0; i < hull.size(); ++i) {
            const glm::vec2 a = hull[i], b = hull[(i + 1) % hull.size()];
            // The shoelace sum gives twice the signed area, positive for counter-clockwise
            // corners. The unit square from (0, 0) adds 0 + 1 + 1 + 0 = 2.
            area2 += a.x * b.y - b.x * a.y;
        }
        EXPECT_GT(area2, 0) << "counter-clockwise";
    }
    // Each edge moves out by 0.5 and the corners stay sharp, so (1, 0) becomes (1.5, -0.5).
    const auto grown = rt::grow_outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.5f);
    const std::vector<glm::vec2> expected = {{-0.5f, -0.5f}, {1.5f, -0.5f}, {1.5f, 1.5f}, {-0.5f, 1.5f}};
    ASSERT_EQ(grown.size(), expected.size());
    // Comparing index by index also fixes the corner order and the starting corner, not just the
    // shape.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(grown[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(grown[i].y, expected[i].y, 1e-5f);
    }
}

}  // namespace
