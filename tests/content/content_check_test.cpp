// The content check on the real gym and on broken copies of it: each breakage is reported with its message,
// the file it lives in, a JSON path and the rule that caught it; every rule has a row.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <ostream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/content_check/content_check.hpp"
#include "app/setup/game_setup.hpp"
#include "runtime/content/resources.hpp"
#include "tests/content/content_copy.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using content_tests::component;
using content_tests::ContentCopy;
using content_tests::entry_with_id;
using content_tests::root_named;
using nlohmann::json;
namespace fs = std::filesystem;

// The entry (a root or any descendant) with this name.
json* entry_named(json& j, const std::string& name) {
    // Searches depth first and returns the first match, or null if there is none. The rows below
    // dereference the result without a check, so a name used there must exist in the content.
    return content_tests::entry_where(j, "name", name);
}

// Erases the named child of the root "Walls" in place and returns at once, because the erase
// shifts the later children and the loop must not go on over them. An unknown name throws, so a
// renamed wall stops the test instead of leaving the scene unbroken.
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
    for (auto& b : breaches)
        out << "  " << b.file << " " << b.path << ": " << b.message << " [" << b.rule << "]\n";
    return out.str();
}

// The baseline for the broken copies: as long as the untouched content gives no breach, a breach
// found after an edit comes from that edit.
TEST(ContentCheck, TheGymHoldsTheSceneContract) {
    ContentCopy content;
    const auto breaches = content.check();
    EXPECT_TRUE(breaches.empty()) << describe(breaches);
}

// One row of the table: an edit to one content file and the breach it must cause. The name also
// becomes the last part of the test's name, so it has to be unique and made of letters, digits and
// underscores only.
struct Breakage {
    const char* name;
    // Test output names the case, not the bytes of the row.
    friend void PrintTo(const Breakage& c, std::ostream* os) { *os << c.name; }
    // The path under the content folder without ".json", which ContentCopy adds; `file` below
    // carries the extension, as the report does.
    std::string resource;
    // Receives the parsed file and changes it in place; ContentCopy::edit then writes it back to
    // the copy.
    std::function<void(json&)> edit;
    std::string message;  // part of the expected report
    std::string file;     // the file the report names
    std::string rule;     // the rule that reports it
    std::string path;     // the start of the JSON path it names ("" for any)
};

class BrokenCopy : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenCopy, IsReportedWithItsPlace) {
    const Breakage& b = GetParam();
    ContentCopy content;
    // The copy belongs to this test alone, so rows cannot affect each other. The edit must come
    // before check, which builds a new world from the files as they are then.
    content.edit(b.resource, b.edit);
    const auto breaches = content.check();
    // One breach has to match message, file, rule and path together; further breaches are allowed,
    // since one edit can break several rules. The path is compared as a prefix:
    // "/objects/15/children/" accepts any child of root 15. Even a row with an empty path needs a
    // breach that names some place.
    bool found = false;
    for (auto& r : breaches)
        if (r.message.find(b.message) != std::string::npos && r.file == b.file && r.rule == b.rule &&
            r.path.rfind(b.path, 0) == 0 && !r.path.empty())
            found = true;
    EXPECT_TRUE(found) << "expected \"" << b.message << "\" in " << b.file << " " << b.path << "... ["
                       << b.rule << "] among:\n"
                       << describe(breaches);
}

// The scene as reports name it, with its extension; the rows' `resource` for the same file is
// "scenes/gym".
const char* const kGym = "scenes/gym.json";

// One row at least for every rule a broken copy of the content can break (the named-methods rule reads
// the registered code only).
INSTANTIATE_TEST_SUITE_P(
    Gym, BrokenCopy,
    ::testing::Values(
        Breakage{"SoundManagerBeforeDataManager", "scenes/gym",
                 [](json& j) { std::swap(j["objects"][0], j["objects"][2]); },
                 "SoundManager comes before DataManager", kGym, "singletons", "/objects/0"},
        Breakage{"ChangingRoomWithoutItsTag", "scenes/gym",
                 [](json& j) { root_named(j, "ChangingRoom")["tag"] = "Untagged"; }, "\"SoyunmaOdasi\"", kGym,
                 "volumes", "/objects"},
        Breakage{"ExitPointOutsideTheExitVolume", "scenes/gym",
                 [](json& j) {
                     // Only the exit point moves; the exit volume stays where it was, so the point
                     // ends up outside it.
                     root_named(j, "ExitReach")["position"] = {-2.5, 0, 12};
                 },
                 "the exit point must lie inside the \"CustomerExit\" volume", kGym, "volumes",
                 "/objects/38"},
        Breakage{"DoorWithoutItsLeaf", "scenes/gym",
                 [](json& j) { component(root_named(j, "GYMDOOR2"), "DoorController").erase("kapi2"); },
                 "DoorController needs both leaves", kGym, "volumes", "/objects/22/components/0"},
        Breakage{"ChangingPlaceOutsideTheRoom", "scenes/gym",
                 [](json& j) {
                     // Children are counted from 0, so this third child is "place 2" in the
                     // message and children/2 in the path.
                     root_named(j, "SoyunmaOdasiTransform")["children"][2]["position"] = {-9, 0, 0};
                 },
                 "changing-room place 2 lies outside", kGym, "containers", "/objects/30/children/2"},
        Breakage{"RenamedArrivalVolume", "scenes/gym",
                 [](json& j) {
                     (*entry_with_id(j, "treadmill3"))["overrides"]["Arrival"]["name"] = "KosuBandi33";
                 },
                 "no object named \"KosuBandi3\"", kGym, "stations", "/objects"},
        Breakage{"MissingWaitingSpot", "prefabs/Treadmill", [](json& j) { j["object"]["children"].erase(0); },
                 "its first child must be the waiting spot", kGym, "stations", "/objects/15/children/"},
        Breakage{"TrainingModelShownAtStart", "scenes/gym",
                 [](json& j) { (*entry_with_id(j, "bike4"))["overrides"]["Model"]["active"] = true; },
                 "training model \"BisikletGirl4\" must start inactive", kGym, "stations",
                 "/objects/16/children/4/overrides/Model"},
        Breakage{"OversizedArrivalVolume", "scenes/gym",
                 [](json& j) {
                     (*entry_with_id(j, "dumbbell1"))["overrides"]["Arrival"]["components"] = {
                         {{"type", "BoxCollider"}, {"size", {1.1, 2, 9}}}};
                 },
                 "arrival volume \"Dumbell1\" is too large", kGym, "stations",
                 "/objects/16/children/9/overrides/Arrival"},
        Breakage{"BrokenChain", "scenes/gym",
                 [](json& j) {
                     // The "@" marks a reference to another entry by its id. The report names the
                     // controller's array element, BUYbenchpressler[2], while the path leads to
                     // the zone's own component in the scene.
                     component(*entry_with_id(j, "z_bench2"), "buyController")["NextLock"] = "@z_bench4";
                 },
                 "broken chain: BuyGymAletController.BUYbenchpressler[2].NextLock", kGym, "zones",
                 "/objects/19/children/18/components/0"},
        Breakage{"TutorialUnaffordable", "scenes/gym",
                 [](json& j) { component(*entry_with_id(j, "z_locker0"), "buyController")["price"] = 700; },
                 "not less than the starting 800", kGym, "tutorial", "/objects"},
        Breakage{"AvatarWithTheCustomersAnimations", "scenes/gym",
                 [](json& j) { component(root_named(j, "Player"), "Animator")["graph"] = "anims/Customer"; },
                 "the avatar's Animator graph should be \"anims/Player\"", kGym, "avatar",
                 "/objects/42/components/3"},
        Breakage{"UnboundHelpView", "scenes/gym",
                 [](json& j) {
                     // The search starts at the Canvas root, so an entry of the same name
                     // elsewhere in the scene cannot be picked. The method names are compared as
                     // spelled, "Wiew" included; correcting the spelling here alone would break
                     // the match with the expected message.
                     component(*entry_named(root_named(j, "Canvas"), "HelpViewButton"),
                               "Button")["on_click"][0]["method"] = "firstWiew";
                 },
                 "\"HelpViewButton\" must be bound to switchWiew", kGym, "controls", "/objects/49/children/"},
        Breakage{"TutorialPanelSwallowsPresses", "scenes/gym",
                 [](json& j) {
                     // With this flag set the panel would take presses itself, which the
                     // sample-tutorial rule reports.
                     component(*entry_named(root_named(j, "Canvas"), "TutorialPanel"),
                               "FadeGroup")["blocks_raycasts"] = true;
                 },
                 "the tutorial panel's FadeGroup must let presses through", kGym, "sample-tutorial",
                 "/objects/49/children/4"},
        Breakage{"SoundWithoutItsClip", "scenes/gym",
                 [](json& j) {
                     // Only the clip changes. The entry keeps its name, so the message can still
                     // call it "purchase", and index 1 counts from 0.
                     component(root_named(j, "SoundManager"), "SoundManager")["sounds"][1]["clip"] =
                         "sounds/kaching";
                 },
                 "sound \"purchase\" (entry 1): cannot load its clip", kGym, "sounds",
                 "/objects/2/components/0"},
        Breakage{"TrainingOutfitWithoutItsMaterial", "prefabs/TrainingModel",
                 [](json& j) {
                     // A prefab file holds a single "object" where a scene has a list of
                     // "objects". The edit is made in the prefab, yet the breach is expected in
                     // the scene file, under a root there; compare MissingMaterial, whose breach
                     // is reported in the prefab itself.
                     component(*entry_named(j["object"], "Body"), "UstDegistirm2")["SporcuKiz"][1] =
                         "materials/Gone";
                 },
                 "SporcuKiz[1]: cannot load the material", kGym, "outfits", "/objects/"},
        Breakage{"StreetWithoutItsBarrierLetsCustomersSkipTheDesk", "scenes/gym",
                 [](json& j) { remove_wall(j, "StreetBarrier"); }, "to the exit skips the cash desk \"Kasa\"",
                 kGym, "journey", "/objects/"},
        Breakage{"StreetWithoutItsBarrierLeavesAPathPastTheDesk", "scenes/gym",
                 [](json& j) { remove_wall(j, "StreetBarrier"); },
                 "to the exit enters the cash desk \"Kasa\" 0 times", kGym, "journey", "/objects/"},
        Breakage{"StationAcrossTheWayToTheBenches", "scenes/gym",
                 [](json& j) {
                     (*entry_with_id(j, "treadmill0"))["position"] = {0, 0, 3.5};
                 },
                 "crosses arrival volume \"KosuBandi0\"", kGym, "journey", "/objects/15/children/"},
        Breakage{"ModelOfAnUnknownShape", "models/Plant", [](json& j) { j["parts"][0]["shape"] = "cone"; },
                 "cone", "models/Plant.json", "resources", "/parts/0/shape"},
        Breakage{"MissingMaterial", "prefabs/Locker",
                 [](json& j) { j["object"]["components"][0]["materials"][0] = "materials/Lockr"; },
                 "no such resource (looked for", "prefabs/Locker.json", "loading",
                 "/object/components/0/materials/0"},
        Breakage{"CustomerWithoutEmojis", "prefabs/BoyCustomer",
                 [](json& j) {
                     // Leaves one effect where the rule asks for at least 5. json::array says
                     // outright that this is a list, as braces around a single value can also be
                     // read as a copy of that value.
                     component(j["object"], "ActiveBoyController")["emojiler"] =
                         json::array({"@emoji/Emoji0"});
                 },
                 "emojiler needs at least 5 effects", "prefabs/BoyCustomer.json", "customer", "/object"}),
    [](const ::testing::TestParamInfo<Breakage>& info) { return std::string(info.param.name); });

}  // namespace
