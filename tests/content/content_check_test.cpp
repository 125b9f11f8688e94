// The content check on the real gym and on broken copies of it: each breakage is reported with its message,
// the file it lives in and a JSON path.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <ostream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/content_check.hpp"
#include "app/game_setup.hpp"
#include "runtime/content/resources.hpp"
#include "tests/content/content_copy.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using content_tests::component;
using content_tests::ContentCopy;
using content_tests::entry_with_id;
using nlohmann::json;
namespace fs = std::filesystem;

void remove_wall(json& scene, const std::string& name) {
    for (auto& o : scene["objects"])
        if (o["name"] == "Walls") {
            auto& walls = o["children"];
            for (std::size_t i = 0; i < walls.size(); ++i)
                if (walls[i]["name"] == name) {
                    walls.erase(i);
                    return;
                }
        }
    throw std::runtime_error("no wall " + name);
}

std::string describe(const std::vector<gymfloor::ContentBreach>& breaches) {
    std::ostringstream out;
    for (auto& b : breaches) out << "  " << b.file << " " << b.path << ": " << b.message << "\n";
    return out.str();
}

TEST(ContentCheck, TheGymHoldsTheSceneContract) {
    ContentCopy content;
    const auto breaches = content.check();
    EXPECT_TRUE(breaches.empty()) << describe(breaches);
}

struct Breakage {
    const char* name;
    // Test output names the case, not the bytes of the row.
    friend void PrintTo(const Breakage& c, std::ostream* os) { *os << c.name; }
    std::string resource;
    std::function<void(json&)> edit;
    std::string message;  // part of the expected report
    std::string file;     // the file the report names ("" when the message carries it)
};

class BrokenCopy : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenCopy, IsReportedWithItsPlace) {
    const Breakage& b = GetParam();
    ContentCopy content;
    content.edit(b.resource, b.edit);
    const auto breaches = content.check();
    bool found = false;
    for (auto& r : breaches)
        if ((r.message.find(b.message) != std::string::npos) && (b.file.empty() || r.file == b.file)) {
            found = true;
            if (!b.file.empty()) {
                EXPECT_FALSE(r.path.empty()) << "no JSON path for: " << r.message;
            }
        }
    EXPECT_TRUE(found) << "expected \"" << b.message << "\" among:\n" << describe(breaches);
}

const char* const kGym = "scenes/gym.json";

INSTANTIATE_TEST_SUITE_P(
    Gym, BrokenCopy,
    ::testing::Values(
        Breakage{"RenamedArrivalVolume", "scenes/gym",
                 [](json& j) {
                     (*entry_with_id(j, "treadmill3"))["overrides"]["Arrival"]["name"] = "KosuBandi33";
                 },
                 "no object named \"KosuBandi3\"", kGym},
        Breakage{"MissingWaitingSpot", "prefabs/Treadmill", [](json& j) { j["object"]["children"].erase(0); },
                 "its first child must be the waiting spot", kGym},
        Breakage{"BrokenChain", "scenes/gym",
                 [](json& j) {
                     component(*entry_with_id(j, "z_bench2"), "buyController")["NextLock"] = "@z_bench4";
                 },
                 "broken chain: BuyGymAletController.BUYbenchpressler[2].NextLock", kGym},
        Breakage{"ChangingRoomWithoutItsTag", "scenes/gym",
                 [](json& j) {
                     for (auto& o : j["objects"])
                         if (o["name"] == "ChangingRoom") o["tag"] = "Untagged";
                 },
                 "\"SoyunmaOdasi\"", kGym},
        Breakage{"ChangingPlaceOutsideTheRoom", "scenes/gym",
                 [](json& j) {
                     for (auto& o : j["objects"])
                         if (o["name"] == "SoyunmaOdasiTransform") o["children"][2]["position"] = {-9, 0, 0};
                 },
                 "changing-room place 2 lies outside", kGym},
        Breakage{"TutorialUnaffordable", "scenes/gym",
                 [](json& j) { component(*entry_with_id(j, "z_locker0"), "buyController")["price"] = 700; },
                 "not less than the starting 800", kGym},
        Breakage{"UnboundHelpView", "scenes/gym",
                 [](json& j) {
                     json* canvas = nullptr;
                     for (auto& o : j["objects"])
                         if (o["name"] == "Canvas") canvas = &o;
                     std::function<void(json&)> walk = [&](json& o) {
                         if (o.value("name", "") == "HelpViewButton")
                             component(o, "Button")["on_click"][0]["method"] = "firstWiew";
                         if (o.contains("children"))
                             for (auto& c : o["children"]) walk(c);
                     };
                     walk(*canvas);
                 },
                 "\"HelpViewButton\" must be bound to switchWiew", kGym},
        Breakage{"ExitPointOutsideTheExitVolume", "scenes/gym",
                 [](json& j) {
                     for (auto& o : j["objects"])
                         if (o["name"] == "ExitReach") o["position"] = {-2.5, 0, 12};
                 },
                 "the exit point must lie inside the \"CustomerExit\" volume", kGym},
        Breakage{"TrainingModelShownAtStart", "scenes/gym",
                 [](json& j) { (*entry_with_id(j, "bike4"))["overrides"]["Model"]["active"] = true; },
                 "training model \"BisikletGirl4\" must start inactive", kGym},
        Breakage{"OversizedArrivalVolume", "scenes/gym",
                 [](json& j) {
                     (*entry_with_id(j, "dumbbell1"))["overrides"]["Arrival"]["components"] = {
                         {{"type", "BoxCollider"}, {"size", {1.1, 2, 9}}}};
                 },
                 "arrival volume \"Dumbell1\" is too large", kGym},
        Breakage{"MissingMaterial", "prefabs/Locker",
                 [](json& j) { j["object"]["components"][0]["materials"][0] = "materials/Lockr"; },
                 "no resource \"materials/Lockr\"", "prefabs/Locker.json"},
        Breakage{"StreetWithoutItsBarrierLetsCustomersSkipTheDesk", "scenes/gym",
                 [](json& j) { remove_wall(j, "StreetBarrier"); }, "to the exit skips the cash desk \"Kasa\"",
                 kGym},
        Breakage{"StreetWithoutItsBarrierLeavesAPathPastTheDesk", "scenes/gym",
                 [](json& j) { remove_wall(j, "StreetBarrier"); },
                 "to the exit enters the cash desk \"Kasa\" 0 times", kGym},
        Breakage{"StationAcrossTheWayToTheBenches", "scenes/gym",
                 [](json& j) {
                     (*entry_with_id(j, "treadmill0"))["position"] = {0, 0, 3.5};
                 },
                 "crosses arrival volume \"KosuBandi0\"", kGym},
        Breakage{"CustomerWithoutEmojis", "prefabs/BoyCustomer",
                 [](json& j) {
                     component(j["object"], "ActiveBoyController")["emojiler"] =
                         json::array({"@emoji/Emoji0"});
                 },
                 "emojiler needs at least 5 effects", ""}),
    [](const ::testing::TestParamInfo<Breakage>& info) { return std::string(info.param.name); });

}  // namespace
