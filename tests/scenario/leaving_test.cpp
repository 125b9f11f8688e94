// Every customer leaves and pays exactly once, whatever it did inside: trained at a station of any family,
// or had a drink first because its family had no room, with the conservation rules checked every frame.
#include <gtest/gtest.h>

#include "app/soak.hpp"
#include "stations/station_families.hpp"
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

}  // namespace
