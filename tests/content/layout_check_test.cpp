// The floor-layout rules of the content check on broken copies of the real gym: each report names the
// zone, the file and the rule broken.
#include <sstream>

#include <gtest/gtest.h>

#include "app/content_check/content_check_layout.hpp"
#include "tests/content/content_copy.hpp"

namespace {

using content_tests::component;
using content_tests::ContentCopy;
using content_tests::entry_with_id;
using content_tests::root_named;
using nlohmann::json;

// Puts one breach on each line, so a failed expectation shows the whole list. An empty list gives
// an empty string.
std::string describe(const std::vector<gymfloor::ContentBreach>& breaches) {
    std::ostringstream out;
    for (auto& b : breaches) out << "  " << b.file << " " << b.path << ": " << b.message << "\n";
    return out.str();
}

// A low rail like the ones between the bays, at a floor point, sized in x and z.
json rail(float x, float z, float size_x, float size_z) {
    // The outer braces become a JSON object because each entry is a pair that starts with a
    // string, while the inner lists start with a number and so become arrays. The height stays at
    // 1.1 whatever the footprint.
    return {{"prefab", "prefabs/Divider"},
            {"name", "TestRail"},
            {"position", {x, 0, z}},
            {"scale", {size_x, 1.1, size_z}}};
}

// One row per way of breaking the gym. Rows are filled by position, so the order of the fields
// matters. The name becomes part of the test's name, so it must be unique and hold only letters
// and digits.
struct LayoutBreakage {
    const char* name;
    // Path inside the content folder without its extension, such as "scenes/gym" or
    // "prefabs/Treadmill".
    std::string resource;
    // Changes the parsed JSON of that resource in place.
    std::function<void(json&)> edit;
    std::string zone;  // the object path the report must name
    std::string rule;  // part of the report's message
};

// Carries the row to the test and holds no state of its own.
class BrokenLayout : public ::testing::TestWithParam<LayoutBreakage> {};

// The baseline for the broken rows: with no layout breach in the unedited gym, a layout report in
// a row below comes from that row's edit. It calls the layout rules directly, so breaches of other
// rules do not count here.
TEST(LayoutCheck, TheGymsFloorHoldsEveryRule) {
    ContentCopy content;
    const auto breaches = gymfloor::find_layout_breaches(content.path());
    EXPECT_TRUE(breaches.empty()) << describe(breaches);
}

// Each row gets a fresh copy, so its edit cannot reach another row. The edit has to come before
// the check.
TEST_P(BrokenLayout, IsReportedAtTheZone) {
    const LayoutBreakage& b = GetParam();
    ContentCopy content;
    content.edit(b.resource, b.edit);
    // Through the whole check, as `--check-content` runs it.
    const auto breaches = content.check();
    bool found = false;
    // Rule and zone must match in the same breach, as plain substrings, so the brackets in
    // "BuyDolap[1]" are literal. Other breaches are tolerated, since one edit may break several
    // rules.
    for (auto& r : breaches)
        if (r.message.find(b.rule) != std::string::npos && r.path.find(b.zone) != std::string::npos) {
            // The scene is the expected file even for rows that edit a prefab, such as
            // "prefabs/BuyZone". The loop does not stop at the first match, so this holds for
            // every matching breach.
            EXPECT_EQ(r.file, "scenes/gym.json");
            found = true;
        }
    EXPECT_TRUE(found) << "expected \"" << b.rule << "\" at " << b.zone << " among:\n" << describe(breaches);
}

// The function at the end names each test after its row, as in
// Gym/BrokenLayout.IsReportedAtTheZone/ZoneOutsideTheWalls, where GoogleTest would otherwise use
// the row's index.
INSTANTIATE_TEST_SUITE_P(
    Gym, BrokenLayout,
    ::testing::Values(
        // The two zones players walked into by accident, back where they were.
        LayoutBreakage{"BartenderZoneBetweenDeskAndBar", "scenes/gym",
                       [](json& j) {
                           (*entry_with_id(j, "z_barmen"))["position"] = {-7.6, 0, 3.6};
                       },
                       "PurchaseZones/BuyBarmen", "\"BuyBarmen\" lies on the walk from"},
        LayoutBreakage{"LockerZoneOnTheWayToTheSecondHall", "scenes/gym",
                       [](json& j) {
                           (*entry_with_id(j, "z_locker1"))["position"] = {10.2, 0, 1.55};
                       },
                       "PurchaseZones/BuyDolap[1]", "walking between the places a player must visit may buy"},
        LayoutBreakage{"GreeterZoneOnTheWayFromTurnstileToDesk", "scenes/gym",
                       [](json& j) {
                           (*entry_with_id(j, "z_buyurcu"))["position"] = {2.5, 0, 9.0};
                       },
                       "PurchaseZones/BuyBuyurcu",
                       "lies on the walk from the turnstile zone to the cash desk"},
        LayoutBreakage{"ZoneOutsideTheWalls", "scenes/gym",
                       [](json& j) {
                           (*entry_with_id(j, "z_locker2"))["position"] = {13.5, 0, 8.0};
                       },
                       "PurchaseZones/BuyDolap[2]", "cannot be stood in on foot"},
        LayoutBreakage{
            "BayFencedAcrossItsMouth", "scenes/gym",
            [](json& j) { root_named(j, "Dividers")["children"].push_back(rail(-8.4, -5.1, 0.2, 3.0)); },
            "PurchaseZones/BencPress[1]", "cannot be stood in on foot"},
        LayoutBreakage{"HelpZoneBehindARail", "scenes/gym",
                       [](json& j) {
                           // The bay's dividers carried on past its help zone and closed in front of it.
                           auto& dividers = root_named(j, "Dividers")["children"];
                           // With each rail centred on its point, this one spans x from -3.7 to
                           // -0.7 and z from -15.3 to -15.1. The side rails at x -3.5 and -0.9 run
                           // from z -16.4 to -15.1, so they overlap it and leave no gap at the
                           // corners.
                           dividers.push_back(rail(-2.2, -15.2, 3.0, 0.2));
                           dividers.push_back(rail(-3.5, -15.75, 0.2, 1.3));
                           dividers.push_back(rail(-0.9, -15.75, 0.2, 1.3));
                       },
                       "Stations/Treadmill2/KosuBandiHadiAlan2", "cannot be stood in on foot"},
        // A rail across the line from the first tutorial zone to the bench, the bay still open round it.
        LayoutBreakage{
            "RailAcrossTheArrowsApproach", "scenes/gym",
            [](json& j) { root_named(j, "Dividers")["children"].push_back(rail(-7.9, -1.6, 0.2, 2.0)); },
            "TutorialZone2", "the arrow's approach to tutorial step 2"},
        LayoutBreakage{"TurnstileReactsBeyondItsSquare", "scenes/gym",
                       [](json& j) {
                           // The expected message quotes the difference as 9 cm, so changing this
                           // size, or the square drawn in the gym, means changing that text too.
                           component(root_named(j, "Turnstile"), "BoxCollider")["size"] = {1.8, 2, 1.8};
                       },
                       "object Turnstile",
                       "drawn square of \"Turnstile\" and its trigger volume differ by 9 cm"},
        LayoutBreakage{"HelpZoneSmallerThanItsSquare", "prefabs/Treadmill",
                       [](json& j) {
                           // Iterates by reference so that the new size lands in the prefab itself
                           // and not in a copy of the child.
                           for (auto& c : j["object"]["children"])
                               if (c["name"] == "HelpZone")
                                   component(c, "BoxCollider")["size"] = {0.5, 2, 1.0};
                       },
                       "KosuBandiHadiAlan0", "its trigger volume differ by"},
        LayoutBreakage{"UndrawnPurchaseZone", "prefabs/BuyZone",
                       [](json& j) {
                           auto& comps = j["object"]["components"];
                           // The size is read again on each pass, so the index stays in range
                           // after an erase shortens the array.
                           for (std::size_t i = 0; i < comps.size(); ++i)
                               if (comps[i]["type"] == "MeshRenderer") comps.erase(i);
                       },
                       "PurchaseZones/BuyBarmen", "is not drawn"},
        LayoutBreakage{"AvatarThinnerThanItLooks", "scenes/gym",
                       [](json& j) { component(root_named(j, "Player"), "CapsuleCollider")["radius"] = 0.2; },
                       "object Player", "the avatar looks 68 cm wide but its collider is 40 cm"}),
    [](const ::testing::TestParamInfo<LayoutBreakage>& info) { return std::string(info.param.name); });

}  // namespace
