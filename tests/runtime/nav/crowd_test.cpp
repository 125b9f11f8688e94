// Crowds: local avoidance lets two groups cross through one doorway in opposite directions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nav_fixture.hpp"

namespace {

using nav_tests::agent_object;
using nav_tests::box_object;
using nav_tests::flat_distance;
using nav_tests::floor_object;
using nav_tests::NavTest;

// Builds a walled room with one doorway, sends six agents through it from each side and steps the
// world until everyone has arrived. All twelve must share the gap, so the test passes only if they
// give way to each other without jamming.
class Crowds : public NavTest {};

TEST_F(Crowds, TwoGroupsCrossThroughATwoMetreDoorwayWithoutLocking) {
    // A wall across the room at z = 0 with a 2 m doorway at its middle.
    std::string objects = floor_object(24, 24) + "," + box_object("WallL", {-6.5f, 0, 0}, {11, 1, 0.3f}) +
                          "," + box_object("WallR", {6.5f, 0, 0}, {11, 1, 0.3f});
    struct Walker {
        std::string name;
        glm::vec3 goal;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < 6; ++i) {
        // Starting places run from -3.75 to 3.75 in steps of 1.5. The walls end at x -1 and 1, so
        // most walkers have to squeeze inwards.
        const float x = -3.75f + 1.5f * static_cast<float>(i);
        walkers.push_back({"North" + std::to_string(i), {x, 0, 7}});
        objects += "," + agent_object(walkers.back().name, {x, 0, -6});
        // The goal mirrors x, so this group also crosses sideways.
        walkers.push_back({"South" + std::to_string(i), {-x, 0, -7}});
        objects += "," + agent_object(walkers.back().name, {x, 0, 6});
    }
    load(objects);
    for (auto& w : walkers) ASSERT_TRUE(agent(w.name).set_destination(w.goal));

    const bool all_arrived = run_until(
        [&] {
            for (auto& w : walkers)
                if (!agent(w.name).reached_destination()) return false;
            return true;
        },
        60);
    // Checked before the overall result, so a jam is reported with each late walker's name and
    // place.
    for (auto& w : walkers)
        EXPECT_LT(flat_distance(object(w.name).position(), w.goal), 0.5f)
            << w.name << " at " << object(w.name).position().x << "," << object(w.name).position().z;
    EXPECT_TRUE(all_arrived);
    // Simulated time, and stricter than the 60 s limit above.
    EXPECT_LT(world->time().time, 40.0) << "crossing took too long";
    expect_no_errors();
}

}  // namespace
