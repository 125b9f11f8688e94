// The numbered station names: generated from the family table, matched exactly, and never beyond a
// family's size.
#include <set>

#include <gtest/gtest.h>

#include "frame/contract.hpp"

namespace {

using namespace QelTemplate::contract;

// The kind is part of the question, because the same text can be valid for one kind and not for
// another: "KosuBandi0" is treadmill 0 as an Arrival name but no match as a HelpZone name. Lenient
// number parsing would fail here, since "KosuBandi01" and "KosuBandi 1" must not pass for index 1.
TEST(StationNames, MatchOnlyTheFamiliesMembers) {
    struct Case {
        StationName kind;
        const char* name;
        std::optional<StationId> expected;
    };
    const Case cases[] = {
        {StationName::Arrival, "KosuBandi0", StationId{StationFamily::KosuBandi, 0}},
        {StationName::Arrival, "KosuBandi7", StationId{StationFamily::KosuBandi, 7}},
        {StationName::Arrival, "KosuBandi8", std::nullopt},  // 8 treadmills: 0..7
        {StationName::Arrival, "Bisiklet7", StationId{StationFamily::Bisiklet, 7}},
        {StationName::Arrival, "BencPress5", StationId{StationFamily::BencPress, 5}},
        {StationName::Arrival, "BencPress6", std::nullopt},  // 6 bench presses: 0..5
        {StationName::Arrival, "Dumbell6", std::nullopt},
        {StationName::Arrival, "Dumbell3", StationId{StationFamily::Dumbell, 3}},
        {StationName::Arrival, "KosuBandi01", std::nullopt},
        {StationName::Arrival, "KosuBandi-1", std::nullopt},
        {StationName::Arrival, "KosuBandi 1", std::nullopt},
        {StationName::Arrival, "kosubandi1", std::nullopt},  // case-sensitive
        {StationName::Arrival, "KosuBandi", std::nullopt},
        {StationName::Arrival, "Bisiklet", std::nullopt},  // the bike's purchase zone, not a volume
        {StationName::Arrival, "KosuBandiHadiAlan0", std::nullopt},
        {StationName::Arrival, "Kasa", std::nullopt},
        {StationName::HelpZone, "KosuBandiHadiAlan7", StationId{StationFamily::KosuBandi, 7}},
        {StationName::HelpZone, "DumbellHadiAlan5", StationId{StationFamily::Dumbell, 5}},
        {StationName::HelpZone, "DumbellHadiAlan6", std::nullopt},
        {StationName::HelpZone, "KosuBandi0", std::nullopt},
        {StationName::Model, "DambilGirl5", StationId{StationFamily::Dumbell, 5}},
        {StationName::Model, "DumbellGirl0", std::nullopt},  // the models are spelled "Dambil"
        {StationName::Model, "BencPressGirl6", std::nullopt},
        {StationName::Model, "BisikletGirl0", StationId{StationFamily::Bisiklet, 0}},
    };
    // The label is the name alone, and "KosuBandi0" stands in the table under two kinds, so a
    // failure on it needs the expected value to tell the rows apart.
    for (const Case& c : cases) EXPECT_EQ(match_station_name(c.kind, c.name), c.expected) << c.name;
}

TEST(StationNames, TwentyEightDistinctNamesPerKindThatMatchBack) {
    // Gathers the names of all three kinds; a name shared by two kinds would be stored once and
    // leave the final size below 84.
    std::set<std::string> every;
    for (StationName kind : {StationName::Arrival, StationName::HelpZone, StationName::Model}) {
        const auto names = station_names(kind);
        // The family sizes add up to this: 8 + 8 + 6 + 6.
        ASSERT_EQ(names.size(), 28u);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 28u);
        for (const auto& n : names) {
            const auto id = match_station_name(kind, n);
            // Asserted, not just expected, because the id is dereferenced next.
            ASSERT_TRUE(id) << n;
            EXPECT_EQ(station_name(kind, id->family, id->k), n);
            every.insert(n);
        }
    }
    EXPECT_EQ(every.size(), 3u * 28u);  // no name of one kind is a name of another
    // First and last name pin the order: families as in the table, indices rising within each. The
    // comparison with handoff_methods() depends on that order too.
    EXPECT_EQ(station_names(StationName::Model).front(), "KosuBandiGirl0");
    EXPECT_EQ(station_names(StationName::Model).back(), "DambilGirl5");
    EXPECT_EQ(handoff_methods(), station_names(StationName::Model));
    // Index 6 is one past the last bench press, and the result is an empty name.
    EXPECT_EQ(station_name(StationName::Arrival, StationFamily::BencPress, 6), "");
}

TEST(StationNames, FamiliesAreInActivityOrder) {
    for (std::size_t i = 0; i < station_families.size(); ++i) {
        EXPECT_EQ(station_families[i].activity, static_cast<int>(i) + 1);
        // Compares addresses, so family() must return the table's own entry; a copy, or a family
        // listed twice, would fail.
        EXPECT_EQ(&family(station_families[i].family), &station_families[i]);
    }
}

}  // namespace
