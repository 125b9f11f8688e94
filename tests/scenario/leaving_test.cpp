// Every customer leaves and pays exactly once, whatever it did inside: trained at a station of any family,
// or had a drink first because its family had no room, with the conservation rules checked every frame.
#include <gtest/gtest.h>

#include "app/autoplay/conservation.hpp"
#include "app/soak/soak.hpp"
#include "stations/station_families.hpp"
#include "tests/player/gym_fixture.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

TEST(Leaving, CustomersOfEveryFamilyAndOfTheDrinkBarPayOnceOnTheirWayOut) {
    testing_support::TempDir dir;
    for (const StationFamily& family : kStationFamilies) {
        SCOPED_TRACE(std::string(family.key));
        // One station of the family: the three other activities send customers to the drink bar.
        gymfloor::SoakSetup setup{std::string(family.key),
                                  {{"tutorial", 1},
                                   {"tutorial-sample", 1},
                                   {"AlinanDolapSayisi", 1},
                                   {std::string(family.count_key), 1},
                                   {"Salon", 1},
                                   {"Barmen", 1},
                                   {"Money", 0}},
                                  false};
        const auto result = gymfloor::run_soak(setup, 5, 80, dir.path().string());
        EXPECT_TRUE(result.ok()) << result.summary();
        EXPECT_GE(result.figures.trainings, 1) << result.summary();
        EXPECT_GE(result.figures.drinks, 1) << result.summary();
        EXPECT_GE(result.figures.paid, 2) << result.summary();
    }
}

// A player who does nothing: nobody serves the drink line, so it fills, and the customers who find it full
// give up and leave. They leave as they came, paying nothing, and are still counted out once; only the
// trained pay. The shared rules, checked on the state line all along, keep the books: inside = admitted -
// left, and no payment without a training or a drink.
class IdlePlayer : public player_tests::GymTest {};

TEST_F(IdlePlayer, CustomersWhoFindTheDrinkLineFullLeaveWithoutPaying) {
    // One bench press and lockers for 24: most customers draw a family with no station.
    play({{"tutorial", 1},
          {"AlinanDolapSayisi", 8},
          {"alinanBencPressSayisi", 1},
          {"Salon", 1},
          {"Buyurcu", 1},
          {"Money", 0}});
    gymfloor::track_customers(*world);
    gymfloor::Conservation rules;
    std::vector<gymfloor::Violation> broken;
    for (int i = 0; i < 6 * 60 * 6 && broken.empty(); ++i) {  // 6 game-minutes, looked at 6 times a second
        cmd("frames 10");
        broken = rules.check(state());
    }
    for (const auto& v : broken) ADD_FAILURE() << v.text();
    const auto& counted = rules.figures();
    const auto last = state();
    const int payments = last.cash_desk.payments;
    EXPECT_EQ(last.drink_bar.size(), 4u) << "the line filled";
    EXPECT_GE(counted.left - counted.paid, 5) << "customers gave up and left";
    EXPECT_EQ(payments, counted.paid);
    EXPECT_LE(payments, counted.trainings) << "only the trained paid";
    EXPECT_EQ(money(), 0) << "nothing was collected";
    EXPECT_EQ(last.turnstile.inside, counted.admitted - counted.left);
}

}  // namespace
