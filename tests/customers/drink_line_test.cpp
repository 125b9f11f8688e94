// The drink-bar line: dressed customers with no station join it at the place that matches its length, show
// their bar exactly while inside the bar's volume, and move up one place at a time.
#include "journey_fixture.hpp"

namespace journey_tests {
namespace {

class DrinkLine : public JourneyTest {
  protected:
    // Nothing bought but lockers, and a greeter letting everyone in: every dressed customer goes to the bar.
    void open_bar_only() { start({{"tutorial", 1}, {"AlinanDolapSayisi", 8}, {"Buyurcu", 1}}); }
    std::size_t dressed() {
        std::size_t n = 0;
        for (auto* w : walkers()) n += w->teksefer3 ? 1 : 0;
        return n;
    }
    static ActiveBoyController& walker_of(const rt::Ref<rt::Object>& o) {
        return *o->get_component<ActiveBoyController>();
    }
};

TEST_F(DrinkLine, CustomersJoinInOrderAtPlaces0To3AndShowTheirBarThere) {
    open_bar_only();
    ASSERT_GE(run_until([&] { return drink_bar().Drinkers.size() == 4; }, 90), 0);
    cmd("run 8");
    for (int i = 0; i < 4; ++i) {
        const rt::Object& c = *drink_bar().Drinkers[i];
        const glm::vec3 place = point("DrinkPlace" + std::to_string(i));
        EXPECT_LT(flat_distance(destination(c), place), 0.05f) << "entry " << i;
        EXPECT_LT(flat_distance(c.position(), place), 0.3f) << "entry " << i;
        EXPECT_TRUE(bar_shown(c)) << "inside the bar's volume";
        EXPECT_EQ(bar(c), 0.0f);
    }
    EXPECT_EQ(state().drink_bar.size(), 4u);
}

TEST_F(DrinkLine, MovingUpSendsEachToThePlaceAhead) {
    open_bar_only();
    ASSERT_GE(run_until([&] { return drink_bar().Drinkers.size() == 4; }, 90), 0);
    cmd("run 6");
    auto& line = drink_bar().Drinkers;
    // As the service does it after the head's drink, by the length before the head leaves; with nothing
    // bought the served head then leaves the gym.
    walker_of(line[1]).drinksira1();
    walker_of(line[2]).drinksira2();
    walker_of(line[3]).drinksira3();
    walker_of(line[0]).DrinkSonraRandomGezme();
    EXPECT_TRUE(walker_of(line[0]).isExit);
    line.erase(line.begin());
    cmd("run 3");
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 place = point("DrinkPlace" + std::to_string(i));
        EXPECT_LT(flat_distance(line[i]->position(), place), 0.3f) << "now entry " << i;
    }
}

TEST_F(DrinkLine, LeavingTheBarsVolumeHidesTheBar) {
    open_bar_only();
    ASSERT_GE(run_until([&] { return drink_bar().Drinkers.size() == 1; }, 60), 0);
    rt::Ref<rt::Object> c = drink_bar().Drinkers[0];
    ASSERT_GE(run_until([&] { return bar_shown(*c); }, 15), 0);
    drink_bar().Drinkers.clear();
    walker_of(c).GYMexit();
    ASSERT_GE(run_until([&] { return !c || !bar_shown(*c); }, 10), 0);
    ASSERT_TRUE(c);
    EXPECT_FALSE(bar_shown(*c));
}

TEST_F(DrinkLine, ADrinkerLeavesTheChangingRoomsListAsItJoins) {
    open_bar_only();
    ASSERT_GE(run_until([&] { return !drink_bar().Drinkers.empty(); }, 60), 0);
    rt::Ref<rt::Object> c = drink_bar().Drinkers[0];
    for (auto& r : room().Giyinenler) EXPECT_NE(r, c) << "in two lines at once";
}

// It had nothing, so it pays nothing (and is still counted out of the gym: the idle player's scenario
// checks the inside count).
TEST_F(DrinkLine, WithFourInLineAFifthDrinkerLeavesUnpaidInsteadOfStandingInTheChangingRoom) {
    open_bar_only();
    ASSERT_GE(run_until([&] { return dressed() >= 5; }, 120), 0);
    cmd("frames 1");
    EXPECT_EQ(drink_bar().Drinkers.size(), 4u);
    ActiveBoyController* fifth = nullptr;
    for (auto* w : walkers())
        if (w->teksefer3 && w->isExit) fifth = w;
    ASSERT_NE(fifth, nullptr);
    rt::Ref<rt::Object> gone = &fifth->object();
    for (auto& r : drink_bar().Drinkers) EXPECT_NE(r, gone);
    EXPECT_TRUE(has_destination(*gone));
    auto listed_in_room = [&] {
        for (auto& r : room().Giyinenler)
            if (r == gone) return true;
        return false;
    };
    EXPECT_GE(run_until([&] { return !listed_in_room(); }, 5), 0) << "it walks out of the room";
    const int payments = state().cash_desk.payments;
    ASSERT_GE(
        run_until([&] { return !gone || gone->get_component<ActiveBoyController>()->counted_out(); }, 30), 0)
        << "it passes the desk";
    EXPECT_FALSE(gone && gone->get_component<ActiveBoyController>()->has_paid());
    ASSERT_GE(run_until([&] { return !gone; }, 30), 0) << "it reaches the exit";
    EXPECT_EQ(state().cash_desk.payments, payments) << "nothing paid at the desk";
}

}  // namespace
}  // namespace journey_tests
