// A window can have the surface of a loaded scene built after its first picture. The surface must still be
// the one of the scene as it loaded, and built before anything reads the navigation state.
#include <functional>
#include <utility>
#include <vector>

#include "nav_fixture.hpp"

namespace {

using nav_tests::NavTest;

class DeferredBuild : public NavTest {
  protected:
    // A 10 x 10 floor with a 2 x 2 box in its middle.
    void load_floor_with_box(const std::string& more = "") {
        nav().build_after_load(true);
        load(nav_tests::floor_object(10, 10) + ", " + nav_tests::box_object("Box", {0, 0, 0}, {2, 1, 2}) +
             (more.empty() ? "" : ", " + more));
    }
    // Whether the middle of the box's footprint is walkable.
    bool middle_walkable() {
        const auto p = nav().nearest_point({0, 0, 0});
        return p && nav_tests::flat_distance(*p, {0, 0, 0}) < 0.1f;
    }
};

TEST_F(DeferredBuild, TheSurfaceWaitsForFinishBuildAndIsTheSceneAsItLoaded) {
    load_floor_with_box();
    EXPECT_TRUE(nav().build_waiting());
    // The box goes before the surface is built: the surface is still the one with the box.
    object("Box").set_active(false);
    world->step_frame(1.0 / 60);
    EXPECT_TRUE(nav().build_waiting()) << "a frame with nothing walking builds nothing";
    nav().finish_build();
    EXPECT_FALSE(nav().build_waiting());
    ASSERT_TRUE(nav().surface());
    EXPECT_FALSE(middle_walkable());
    expect_no_errors();
}

// Each way of reading the navigation state builds a waiting surface first.
TEST_F(DeferredBuild, AnythingThatReadsTheNavigationStateBuildsTheWaitingSurfaceFirst) {
    const std::vector<std::pair<const char*, std::function<void()>>> readers = {
        {"has_surface", [this] { EXPECT_TRUE(nav().has_surface()); }},
        {"surface", [this] { EXPECT_NE(nav().surface(), nullptr); }},
        {"crowd", [this] { EXPECT_NE(nav().crowd(), nullptr); }},
        {"nearest_point",
         [this] {
             EXPECT_TRUE(nav().nearest_point({3, 0, 3}));
         }},
        {"is_reachable",
         [this] {
             EXPECT_TRUE(nav().is_reachable({3, 0, 3}, {-3, 0, -3}));
         }},
        {"an agent enabled", [this] { world->find_all("Walker", true).at(0)->set_active(true); }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        load_floor_with_box(R"({"name": "Walker", "active": false, "position": [3, 0, 3],
                                "components": [{"type": "NavAgent"}]})");
        ASSERT_TRUE(nav().build_waiting());
        object("Box").set_active(false);
        read();
        EXPECT_FALSE(nav().build_waiting());
        EXPECT_FALSE(middle_walkable()) << "built from the scene as it loaded";
    }
    expect_no_errors();
}

// Agents enabled by the load are placed at the load, as without the wait.
TEST_F(DeferredBuild, ASceneWhoseAgentsWaitAtLoadIsBuiltAtOnce) {
    load_floor_with_box(nav_tests::agent_object("Walker", {3, 0, 3}));
    EXPECT_FALSE(nav().build_waiting());
    EXPECT_TRUE(agent("Walker").on_surface());
    expect_no_errors();
}

TEST_F(DeferredBuild, WithoutTheWaitTheSurfaceIsBuiltAtLoad) {
    load(nav_tests::floor_object(10, 10));
    EXPECT_FALSE(nav().build_waiting());
    EXPECT_TRUE(nav().has_surface());
}

}  // namespace
