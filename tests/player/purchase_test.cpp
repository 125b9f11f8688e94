// Purchase zones in the real gym: the starting money, the price check, the countdown to the item, the
// record written at once, and what a restart in the middle of a purchase finds.
#include <cmath>
#include <set>

#include "gym_fixture.hpp"
#include "player/buy_controller.hpp"
#include "runtime/ui/text.hpp"

namespace player_tests {
namespace {

std::string label_of(const rt::Object& zone) {
    const auto* t = zone.child(0) ? zone.child(0)->get_component<rt::Text3D>() : nullptr;
    return t ? t->text : "";
}

class Purchase : public GymTest {};

TEST_F(Purchase, AFirstRunStartsFrom800AndRebuildsNoPurchase) {
    // Counts bought during an earlier first run stay stored but are not shown yet.
    struct Case {
        const char* what;
        Stored stored;
    } cases[] = {
        {"fresh store", {}},
        {"purchases during the first run",
         {{"Money", 5}, {"alinanKosuBandiSayisi", 3}, {"Barmen", 1}, {"Salon", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.stored);
        cmd("run 0.5");
        const auto s = state();
        EXPECT_EQ(s.stored("Money"), 800);
        for (const auto& st : s.stations) EXPECT_FALSE(st.active) << st.family << " " << st.k;
        EXPECT_FALSE(s.bartender);
        EXPECT_TRUE(s.bartender_zone);
        EXPECT_TRUE(s.hall_zone);
        EXPECT_TRUE(shown(zone("treadmill", 0)));
        EXPECT_FALSE(shown(zone("treadmill", 3)));
        stop();
    }
}

// With money exactly equal to the price the balance ends at 0, the record is written at once, and the item
// shows ceil(P / 6) steps of 0.025 s plus 0.1 s later. 200 frames a second make 0.025 s five frames.
TEST_F(Purchase, ExactMoneyBuysAndTheItemShowsAfterTheCountdown) {
    struct Case {
        const char* zone;  // the active zone of that name in the scene
        int price;         // its price in the scene
        const char* key;   // what the purchase records
        int recorded;      // the key's value just after entering
        const char* item;  // what shows when the countdown ends
        const char* last;  // the last number the label showed
    } cases[] = {
        {"BuyKosuBandi", 250, "alinanKosuBandiSayisi", 1, "Treadmill0", "-2"},
        {"BencPress", 200, "alinanBencPressSayisi", 1, "BenchPress0", "-4"},
        {"BuyDolap", 150, "AlinanDolapSayisi", 1, "Locker0", "0"},
        {"BuyBarmen", 700, "Barmen", 1, "Barmen", "-2"},
        {"BuySalon", 1800, "Salon", 1, "SalonSign", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        play({{"tutorial", 1}, {"Money", c.price}});
        cmd("fps 200");
        rt::Ref<rt::Object> zone_obj = world->find(c.zone);
        ASSERT_TRUE(zone_obj);
        auto* zone = zone_obj->get_component<buyController>();
        ASSERT_EQ(zone->price, c.price);
        rt::Ref<buyController> seller(zone);
        rt::Object* item = seller->SellingItem.get();
        rt::Object* next = seller->NextLock.get();
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(shown(item));

        cmd("goto " + std::string(c.zone));
        long long bought_at = -1, shown_at = -1;
        for (int frame = 0; frame < 2000 && shown_at < 0; ++frame) {
            cmd("frames 1");
            if (bought_at < 0 && money() == 0) {
                bought_at = frame;
                EXPECT_EQ(store().get_int(c.key), c.recorded);
                EXPECT_FALSE(shown(item));
            }
            if (shown(item)) shown_at = frame;
        }
        ASSERT_GE(bought_at, 0) << "never bought";
        ASSERT_GE(shown_at, 0) << "never shown";
        const double expected = std::ceil(c.price / 6.0) * 0.025 + 0.1;
        EXPECT_NEAR((shown_at - bought_at) * 0.005, expected, 0.005 + 1e-9);
        EXPECT_EQ(money(), 0);
        EXPECT_EQ(seller->price, 0);
        EXPECT_EQ(label_of(*zone_obj), c.last);
        EXPECT_FALSE(zone_obj->active_self());
        if (next) {
            EXPECT_TRUE(shown(next));
        }
        if (std::string(c.zone) == "BuySalon") {
            EXPECT_TRUE(state().greeter_zone);
        }
        stop();
    }
}

TEST_F(Purchase, TooLittleMoneyWaitsForTheAvatarToLeaveAndComeBack) {
    play({{"tutorial", 1}, {"Money", 249}});
    cmd("goto BuyKosuBandi");
    cmd("run 1");
    EXPECT_EQ(money(), 249);
    EXPECT_FALSE(shown(station("treadmill", 0)));
    EXPECT_EQ(store().get_int("alinanKosuBandiSayisi"), 0);

    // Enough money while standing in the zone is not a new entry.
    cmd("store set Money 250");
    cmd("run 1");
    EXPECT_EQ(money(), 250);
    EXPECT_FALSE(shown(station("treadmill", 0)));

    cmd("goto ExitReach");
    cmd("run 0.2");
    cmd("goto BuyKosuBandi");
    cmd("run 2");
    EXPECT_EQ(money(), 0);
    EXPECT_TRUE(shown(station("treadmill", 0)));
    EXPECT_TRUE(shown(zone("treadmill", 1)));
}

TEST_F(Purchase, AZoneSellsOnce) {
    play({{"tutorial", 1}, {"Money", 1000}});
    cmd("goto BuyKosuBandi");
    cmd("run 0.3");
    EXPECT_EQ(money(), 750);
    // Leaving and coming back during the countdown buys nothing more.
    cmd("goto ExitReach");
    cmd("run 0.1");
    rt::Object* first = zone("treadmill", 0);
    ASSERT_TRUE(shown(first));
    cmd("goto BuyKosuBandi");
    cmd("run 2");
    EXPECT_EQ(money(), 750);
    EXPECT_EQ(store().get_int("alinanKosuBandiSayisi"), 1);
}

TEST_F(Purchase, ARestartDuringTheCountdownFindsTheItemBoughtAndTheMoneySpent) {
    play({{"tutorial", 1}, {"Money", 400}});
    cmd("goto BuyKosuBandi");
    cmd("run 0.3");  // well inside the 1.15 s countdown
    ASSERT_FALSE(shown(station("treadmill", 0)));
    EXPECT_EQ(money(), 150);

    cmd("restart");
    cmd("run 0.5");
    EXPECT_EQ(money(), 150);
    EXPECT_TRUE(shown(station("treadmill", 0)));
    EXPECT_FALSE(shown(zone("treadmill", 0)));
    EXPECT_TRUE(shown(zone("treadmill", 1)));
}

TEST_F(Purchase, MoneyBundlesStreamIntoTheZoneUntilItCompletes) {
    play({{"tutorial", 1}, {"Money", 250}});
    cmd("fps 200");
    cmd("goto BuyKosuBandi");
    std::set<std::uint64_t> bundles;
    for (int frame = 0; frame < 200 * 2; ++frame) {
        cmd("frames 1");
        for (rt::Object* o : world->find_all("Money")) bundles.insert(o->serial());
    }
    // One bundle every 0.15 s, the first at once, over the 1.15 s the zone counts down: 0, 0.15 ... 1.05.
    EXPECT_EQ(bundles.size(), 8u);
    cmd("run 1");
    EXPECT_TRUE(world->find_all("Money").empty());
}

// Every chain of the gym bought to its end through the automation surface, then found again after a restart.
TEST_F(Purchase, EveryChainCanBeBoughtAndIsFoundAgainAfterARestart) {
    play({{"tutorial", 1}, {"Money", 100000}});
    cmd("fps 40");  // one countdown step a frame
    int bought = 0;
    for (const char* name : {"BuyKosuBandi", "Bisiklet", "BencPress", "BuyDumbell", "BuyDolap", "BuyBarmen",
                             "BuySalon", "BuyBuyurcu"}) {
        SCOPED_TRACE(name);
        for (int guard = 0; guard < 10 && world->find(name); ++guard) {
            rt::Ref<rt::Object> zone = world->find(name);
            cmd(std::string("goto ") + name);
            for (int frame = 0; frame < 400 && zone && zone->active_self(); ++frame) cmd("frames 1");
            ASSERT_FALSE(zone && zone->active_self()) << "not sold";
            ++bought;
            cmd("goto ExitReach");
            cmd("frames 2");
        }
        EXPECT_EQ(world->find(name), nullptr);
    }
    EXPECT_EQ(bought, 8 + 8 + 6 + 6 + 8 + 3);
    const auto before = state();

    cmd("restart");
    cmd("run 0.5");
    const auto after = state();
    EXPECT_TRUE(after.stations == before.stations);
    EXPECT_EQ(after.lockers, before.lockers);
    for (auto field : {&gymfloor::StateSnapshot::bartender, &gymfloor::StateSnapshot::greeter,
                       &gymfloor::StateSnapshot::hall_zone, &gymfloor::StateSnapshot::greeter_zone,
                       &gymfloor::StateSnapshot::bartender_zone})
        EXPECT_EQ(after.*field, before.*field);
    for (const auto& st : after.stations) EXPECT_TRUE(st.active) << st.family << " " << st.k;
    EXPECT_EQ(after.stored("Money"), before.stored("Money"));
}

}  // namespace
}  // namespace player_tests
