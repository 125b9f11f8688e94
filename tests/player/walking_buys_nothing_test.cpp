// Walking between the places a player must visit, with the stick at 60 frames a second and more money
// than anything costs, buys nothing: every purchase zone lies off those ways.
#include "gym_fixture.hpp"

namespace player_tests {
namespace {

struct WalkCase {
    const char* name;
    Stored stored;
    std::vector<std::string> places;
};

class WalkingBuysNothing : public GymTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkingBuysNothing, BetweenEveryTwoPlaces) {
    const WalkCase& c = GetParam();
    // More money than anything costs, so that any zone walked into would sell.
    Stored stored = c.stored;
    stored.emplace_back("Money", 100000);
    play(stored);
    no_customers();
    const auto before = state().store;
    for (const auto& from : c.places)
        for (const auto& to : c.places) {
            if (from == to) continue;
            SCOPED_TRACE(from + " -> " + to);
            EXPECT_EQ(cmd("walk " + from), "ok");
            EXPECT_EQ(cmd("walk " + to), "ok");
        }
    cmd("run 1");
    EXPECT_EQ(money(), 100000);
    EXPECT_EQ(state().store, before);
}

INSTANTIATE_TEST_SUITE_P(
    Gym, WalkingBuysNothing,
    ::testing::Values(WalkCase{"AfterTheTutorial",
                               {{"tutorial", 1}, {"AlinanDolapSayisi", 1}, {"alinanBencPressSayisi", 1}},
                               {"Turnstile", "Kasa", "Drink", "BencPressHadiAlan0"}},
                      WalkCase{"OneOfEachWithTheSecondHall",
                               {{"tutorial", 1},
                                {"AlinanDolapSayisi", 1},
                                {"alinanBencPressSayisi", 1},
                                {"alinanKosuBandiSayisi", 1},
                                {"alinanBisikletSayisi", 1},
                                {"alinanDumbellSayisi", 1},
                                {"Salon", 1}},
                               {"Turnstile", "Kasa", "Drink", "BencPressHadiAlan0", "KosuBandiHadiAlan0",
                                "BisikletHadiAlan0", "DumbellHadiAlan0"}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace player_tests
