// Content changes the game itself mis-plays, each of which must fail the content check. Each row is shown
// to be real by playing it: the broken copy is started headless with a greeter and a bartender and nothing
// else bought, so that every customer walks in through the turnstile, changes, drinks, pays at the desk and
// walks out with nobody helping. On the real gym customers are out within the first game-minute; on each
// broken copy none is.
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "customers/active_boy_controller.hpp"
#include "customers/customer_roster.hpp"
#include "tests/content/content_copy.hpp"
#include "tests/player/gym_fixture.hpp"

namespace {

using content_tests::component;
using content_tests::ContentCopy;
using content_tests::root_named;
using nlohmann::json;

json& walkable_of(json& scene, const std::string& floor) {
    return component(root_named(scene, floor), "NavWalkable");
}

json& wall(json& scene, const std::string& name) {
    for (auto& w : root_named(scene, "Walls")["children"])
        if (w["name"] == name) return w;
    throw std::runtime_error("no wall " + name);
}

struct Misplay {
    const char* name;
    friend void PrintTo(const Misplay& m, std::ostream* os) { *os << m.name; }
    std::function<void(json&)> edit;  // of scenes/gym
    std::string message;              // part of the check's report
    std::string rule;                 // the rule that reports it
};

const Misplay misplays[] = {
    {"MainHallFloorDisabled", [](json& j) { walkable_of(j, "Floor")["enabled"] = false; },
     "is not reachable from the spawn point", "journey"},
    {"StreetFloorMissing",
     [](json& j) {
         auto& comps = root_named(j, "Street")["components"];
         for (std::size_t i = 0; i < comps.size(); ++i)
             if (comps[i]["type"] == "NavWalkable") comps.erase(i);
     },
     "spawn point is off the navigation surface", "journey"},
    // The wall beside the street door stretched over the doorway.
    {"DoorwayWalledUp",
     [](json& j) {
         wall(j, "Wall2")["position"] = {9.4, 0, 14.0};
         wall(j, "Wall2")["scale"] = {5.2, 2.6, 0.3};
     },
     "is not reachable from the spawn point", "journey"},
    // A round pot scaled long blocks the floor under its longest side: here the whole lane past the desk.
    {"ScaledPotInTheExitLane",
     [](json& j) {
         j["objects"].push_back({{"name", "Pot"},
                                 {"position", {-2.5, 0, 13.0}},
                                 {"scale", {1, 1, 6}},
                                 {"components", {{{"type", "SphereCollider"}, {"radius", 0.5}}}}});
     },
     "the exit point is not reachable", "journey"},
    {"ExitVolumeMovedAway",
     [](json& j) {
         root_named(j, "CustomerExit")["position"] = {-9.0, 0, 17.3};
     },
     "the exit point must lie inside the \"CustomerExit\" volume", "volumes"},
    {"ExitVolumeDisabled",
     [](json& j) { component(root_named(j, "CustomerExit"), "BoxCollider")["enabled"] = false; },
     "needs an enabled trigger collider", "volumes"},
    {"ExitVolumeRenamed", [](json& j) { root_named(j, "CustomerExit")["name"] = "CustomerExit2"; },
     "no object named \"CustomerExit\"", "volumes"},
    {"CashDeskRenamed", [](json& j) { root_named(j, "Kasa")["name"] = "Cashier"; },
     "no object named \"Kasa\"", "volumes"},
    {"ChangingRoomUntagged", [](json& j) { root_named(j, "ChangingRoom")["tag"] = "Untagged"; },
     "\"SoyunmaOdasi\"", "volumes"},
};

class MisplayedContent : public player_tests::GymTest, public ::testing::WithParamInterface<Misplay> {
  protected:
    // Plays `seconds` on the content in `folder`; returns how many customers paid and walked out.
    int customers_out(const std::string& folder, double seconds) {
        options.content_dir = folder;
        start({{"tutorial", 1}, {"AlinanDolapSayisi", 8}, {"Buyurcu", 1}, {"Barmen", 1}});
        if (!world) return -1;
        std::vector<rt::Ref<rt::Object>> paid;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            world->step_frame(1.0 / 60.0);
            for (auto& w : world->service<CustomerRoster>().walkers())
                if (w && w->has_paid() &&
                    std::none_of(paid.begin(), paid.end(), [&](auto& p) { return p.get() == &w->object(); }))
                    paid.emplace_back(&w->object());
        }
        int out = 0;
        for (auto& p : paid) out += p ? 0 : 1;
        // Broken content may log what went wrong; that is the point here, not a fault of the run.
        automation.reset();
        world.reset();
        return out;
    }
    static constexpr double play_seconds = 75;
};

TEST_F(MisplayedContent, OnTheRealGymCustomersPayAndWalkOut) {
    ContentCopy content;
    EXPECT_GE(customers_out(content.path().string(), play_seconds), 5);
}

TEST_P(MisplayedContent, FailsTheCheckAndStallsTheGame) {
    const Misplay& m = GetParam();
    ContentCopy content;
    content.edit("scenes/gym", m.edit);
    bool found = false;
    std::string all;
    for (auto& b : content.check()) {
        all += "  " + b.file + " " + b.path + ": " + b.message + " [" + b.rule + "]\n";
        found =
            found || (b.message.find(m.message) != std::string::npos && b.rule == m.rule && !b.path.empty());
    }
    EXPECT_TRUE(found) << "expected \"" << m.message << "\" [" << m.rule << "] among:\n" << all;
    EXPECT_EQ(customers_out(content.path().string(), play_seconds), 0) << "the game plays this change";
}

// The other way round: what the navigation build leaves out the check leaves out too. A crate carried by
// something that walks is no obstacle, so one across the lane past the desk stops nobody.
TEST_F(MisplayedContent, ACrateCarriedByAWalkerStopsNeitherTheCheckNorTheCustomers) {
    ContentCopy content;
    content.edit("scenes/gym", [](json& j) {
        j["objects"].push_back(
            {{"name", "Porter"},
             {"position", {-2.5, 0, 13.2}},
             {"components", {{{"type", "NavAgent"}}}},
             {"children",
              {{{"name", "Crate"}, {"components", {{{"type", "BoxCollider"}, {"size", {5.2, 1, 0.5}}}}}}}}});
    });
    std::string journey;
    for (auto& b : content.check())
        if (b.rule == "journey") journey += "  " + b.path + ": " + b.message + "\n";
    EXPECT_EQ(journey, "");
    EXPECT_GE(customers_out(content.path().string(), play_seconds), 5);
}

INSTANTIATE_TEST_SUITE_P(Gym, MisplayedContent, ::testing::ValuesIn(misplays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
