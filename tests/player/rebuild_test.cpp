// The gym rebuilt from the store at start once the first run is over: which stations and zones of each
// chain show for a saved count, and the staff and hall flags.
#include "gym_fixture.hpp"

namespace player_tests {
namespace {

class Rebuild : public GymTest {
  protected:
    // How many leading items of a chain show, after checking that they are exactly the leading ones.
    static int leading_shown(const std::vector<rt::Ref<rt::Object>>& items) {
        int n = 0;
        while (n < static_cast<int>(items.size()) && shown(items[n].get())) ++n;
        for (int k = n; k < static_cast<int>(items.size()); ++k) EXPECT_FALSE(shown(items[k].get())) << k;
        return n;
    }
    // The one zone of a chain that shows, or -1.
    static int zone_shown(const std::vector<rt::Ref<rt::Object>>& zones) {
        int found = -1;
        for (int k = 0; k < static_cast<int>(zones.size()); ++k)
            if (shown(zones[k].get())) {
                EXPECT_EQ(found, -1) << "two zones of one chain show: " << found << " and " << k;
                found = k;
            }
        return found;
    }
};

TEST_F(Rebuild, ASavedCountShowsItsStationsAndTheNextZone) {
    struct Case {
        const char* family;  // a station family, or "locker"
        int count;           // saved number bought
        int stations;        // leading items shown
        int zone;            // the zone of the chain shown, -1 for none
    } cases[] = {
        {"bench", 3, 3, 3},
        {"treadmill", 1, 1, 1},
        {"treadmill", 8, 8, -1},  // sold out: the chain has no zone after the last treadmill
        {"bike", 8, 8, -1},
        {"bench", 6, 6, 6},  // entry 6, the sold-out zone, shows after the last bench press
        {"dumbbell", 6, 6, 6},
        {"locker", 8, 8, 8},
        {"treadmill", 0, 0, 0},  // nothing bought: the chain as the scene has it
        {"bench", -2, 0, 0},
        // More than the family holds (purchases added up over a repeated first run) shows the whole family.
        {"treadmill", 12, 8, -1},
        {"bench", 9, 6, 6},
        {"locker", 11, 8, 8},
    };
    for (const auto& c : cases) {
        const std::string family = c.family;
        SCOPED_TRACE(family + " " + std::to_string(c.count));
        const bool locker = family == "locker";
        // The table's keys are literals, so data() ends in a terminator.
        const char* key = locker ? "AlinanDolapSayisi" : GymTest::family(family).count_key.data();
        start({{"tutorial", 1}, {key, c.count}});
        cmd("run 0.2");
        GymAletleri& gym = *GymAletleri::instance;
        const auto& items = locker ? gym.dolaplar : gym.stations(GymTest::family(family));
        const auto& zones =
            locker ? gym.BUYdolaplar : BuyGymAletController::instance->zones(GymTest::family(family));
        EXPECT_EQ(leading_shown(items), c.stations);
        EXPECT_EQ(zone_shown(zones), c.zone);
        // The other chains keep their first zone.
        for (const StationFamily& other : kStationFamilies)
            if (other.key != family) {
                EXPECT_EQ(leading_shown(gym.stations(other)), 0) << other.key;
                EXPECT_EQ(zone_shown(BuyGymAletController::instance->zones(other)), 0) << other.key;
            }
        stop();
    }
}

TEST_F(Rebuild, StaffAndHallFlagsShowWhatWasBought) {
    struct Case {
        const char* what;
        Stored stored;
        bool bartender, bartender_zone, hall_zone, greeter, greeter_zone;
    } cases[] = {
        {"nothing", {}, false, true, true, false, false},
        {"bartender", {{"Barmen", 1}}, true, false, true, false, false},
        // The hall's zone goes and the greeter's zone is offered, as the live hall purchase left it.
        {"hall", {{"Salon", 1}}, false, true, false, false, true},
        {"hall and greeter", {{"Salon", 1}, {"Buyurcu", 1}}, false, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start({{"tutorial", 1}});
        for (auto& [key, value] : c.stored) store().set_int(key, value);
        cmd("restart");
        cmd("run 0.2");
        const auto s = state();
        EXPECT_EQ(s.bartender, c.bartender);
        EXPECT_EQ(s.bartender_zone, c.bartender_zone);
        EXPECT_EQ(s.hall_zone, c.hall_zone);
        EXPECT_EQ(s.greeter, c.greeter);
        EXPECT_EQ(s.greeter_zone, c.greeter_zone);
        EXPECT_EQ(shown(world->find("SalonSign")), !c.hall_zone) << "the hall's sign shows once it is bought";
        stop();
    }
}

TEST_F(Rebuild, TheFirstStartAfterTheFirstRunShowsWhatTheLastAttemptBought) {
    start();
    cmd("run 0.2");
    EXPECT_EQ(money(), 800);
    // Bought during this attempt of the first run.
    cmd("store set alinanKosuBandiSayisi 2");
    cmd("store set Barmen 1");
    EXPECT_FALSE(shown(station("treadmill", 0)));  // the first run rebuilds nothing
    cmd("store set tutorial 1");
    cmd("store set Money 40");
    cmd("restart");
    cmd("run 0.2");
    EXPECT_TRUE(shown(station("treadmill", 1)));
    EXPECT_TRUE(shown(zone("treadmill", 2)));
    EXPECT_TRUE(state().bartender);
    EXPECT_EQ(money(), 40);  // no grant once the first run is over
}

// A first run that starts over starts over whole: what the earlier attempt bought goes back with its money,
// so nothing paid for with the handed-back money appears once the tutorial is passed.
TEST_F(Rebuild, StartingTheFirstRunOverTakesBackWhatTheEarlierAttemptBought) {
    start({{"alinanKosuBandiSayisi", 2},
           {"alinanBencPressSayisi", 1},
           {"AlinanDolapSayisi", 3},
           {"Barmen", 1},
           {"Salon", 1},
           {"Buyurcu", 1},
           {"Money", 20}});
    cmd("run 0.2");
    EXPECT_EQ(money(), 800);
    for (const char* key : {"alinanKosuBandiSayisi", "alinanBencPressSayisi", "AlinanDolapSayisi", "Barmen",
                            "Salon", "Buyurcu"})
        EXPECT_EQ(store().get_int(key), 0) << key;
    EXPECT_EQ(state().turnstile.capacity, 0);
    cmd("store set tutorial 1");
    cmd("restart");
    cmd("run 0.2");
    EXPECT_FALSE(shown(station("treadmill", 0)));
    EXPECT_FALSE(state().bartender);
    EXPECT_EQ(money(), 800);
}

}  // namespace
}  // namespace player_tests
