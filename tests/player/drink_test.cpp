// Drinks at the bar: served by the player at the drink spot, by the bought bartender, or by both, each
// served customer paid for once and moved on once.
#include <set>

#include "customers/drink_targets.hpp"
#include "frame/contract.hpp"
#include "gym_fixture.hpp"
#include "player/player_controller.hpp"
#include "runtime/core/world.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/ui/progress_bar.hpp"

namespace player_tests {
namespace {

class Drinks : public GymTest {
  protected:
    // A customer standing in the bar area: listed, its bar shown and at `bar`.
    rt::Object& drinker(float bar = 0.0f) {
        rt::Object& o = world->instantiate(QelTemplate::contract::resources::BoyCustomer,
                                           world->find("DrinkTargets")->position(), glm::quat(1, 0, 0, 0));
        o.child(0)->set_active(true);
        bar_of(o).set_value(bar);
        DrinkTargets::instance->Drinkers.emplace_back(&o);
        return o;
    }
    rt::ProgressBar& bar_of(rt::Object& o) {
        return *o.child(0)->get_component_in_children<rt::ProgressBar>(true);
    }
    std::size_t line() { return DrinkTargets::instance->Drinkers.size(); }
    bool head_is(rt::Object& o) { return line() > 0 && DrinkTargets::instance->Drinkers[0].get() == &o; }
    template <class F>
    double run_until(F done, double seconds) {
        const double t0 = world->time().scene_time();
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) cmd("frames 1");
        return world->time().scene_time() - t0;
    }
};

TEST_F(Drinks, EachWayOfServingFillsTheBarPaysOnceAndMovesTheLineOnOnce) {
    struct Case {
        const char* name;
        bool bartender;
        bool at_spot;
        double fill_seconds;
    };
    for (const Case c : {Case{"player", false, true, 1 / 0.45}, Case{"bartender", true, false, 1 / 0.45},
                         Case{"both", true, true, 1 / 0.9}}) {
        SCOPED_TRACE(c.name);
        play({{"tutorial", 1}, {"Barmen", c.bartender ? 1 : 0}, {"Money", 0}});
        if (c.at_spot) cmd("walk Drink");
        rt::Object& first = drinker();
        rt::Object& second = drinker();
        state();
        const double took = run_until([&] { return money() > 0; }, 5);
        EXPECT_NEAR(took, c.fill_seconds, 0.05);
        EXPECT_EQ(money(), 50);
        EXPECT_TRUE(head_is(first));
        cmd("run 1.9");
        EXPECT_TRUE(head_is(first));
        EXPECT_FLOAT_EQ(bar_of(second).value(), 0.0f);  // the next one waits for the line to move up
        cmd("run 0.15");
        EXPECT_TRUE(head_is(second));  // one step moved the line: the second customer was not skipped
        EXPECT_EQ(line(), 1u);
        EXPECT_EQ(money(), 50);
        run_until([&] { return money() > 50; }, 5);
        EXPECT_EQ(money(), 100);
        cmd("run 2.1");
        EXPECT_EQ(line(), 0u);
        EXPECT_EQ(money(), 100);
        stop();
    }
}

TEST_F(Drinks, NobodyServesWithoutTheBartenderWhileThePlayerIsAway) {
    play({{"tutorial", 1}, {"Money", 0}});
    rt::Object& o = drinker();
    cmd("run 5");
    EXPECT_FLOAT_EQ(bar_of(o).value(), 0.0f);
    EXPECT_EQ(money(), 0);
}

TEST_F(Drinks, ACustomerStillOnItsWayIsNotServed) {
    play({{"tutorial", 1}, {"Barmen", 1}, {"Money", 0}});
    rt::Object& o = drinker();
    o.child(0)->set_active(false);  // not yet in the bar area
    cmd("run 3");
    EXPECT_FLOAT_EQ(bar_of(o).value(), 0.0f);
    EXPECT_EQ(money(), 0);
}

TEST_F(Drinks, ABarFilledElsewhereIsServedFromEmptyNotPaidAtOnce) {
    play({{"tutorial", 1}, {"Barmen", 1}, {"Money", 0}});
    rt::Object& o = drinker(1.0f);
    cmd("frames 2");
    EXPECT_EQ(money(), 0);
    EXPECT_LT(bar_of(o).value(), 0.1f);
    const double took = run_until([&] { return money() > 0; }, 5);
    EXPECT_NEAR(took, 1 / 0.45, 0.05);
}

TEST_F(Drinks, APaidDrinkSendsTwelveBillsAndTheCustomerDrinks) {
    play({{"tutorial", 1}, {"Barmen", 1}, {"Money", 0}});
    rt::Object& o = drinker(0.95f);
    state();
    std::set<std::uint64_t> bills;
    for (int i = 0; i < 180; ++i) {
        cmd("frames 1");
        for (rt::Object* b : world->find_all("MiniMoney")) bills.insert(b->serial());
    }
    EXPECT_EQ(bills.size(), 12u);
    const auto s = state();
    EXPECT_TRUE(fired(s.fired, o.name, "Drink")) << o.name << fired_text(s.fired);
    EXPECT_EQ(world->find("Player")->get_component<PlayerController>()->drinkMoneySayaci, 0);
}

TEST_F(Drinks, TheAfterDrinkStepMovesUpTheWholeLine) {
    play({{"tutorial", 1}, {"Barmen", 1}, {"Money", 0}});
    std::vector<rt::Object*> line_of_four;
    for (int i = 0; i < 4; ++i) line_of_four.push_back(&drinker());
    run_until([&] { return money() > 0; }, 5);
    cmd("run 2.05");
    ASSERT_EQ(line(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DrinkTargets::instance->Drinkers[i].get(), line_of_four[i + 1]);
}

// After a served drink every walker behind the head is sent one place forward: in lines of 2, 3 and 4 the
// walker that stood at place i walks to place i - 1.
TEST_F(Drinks, AfterAServedDrinkEachWalkerInLineIsSentToThePlaceAhead) {
    for (int n : {2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "a line of " << n);
        play({{"tutorial", 1}, {"Barmen", 1}, {"Money", 0}});
        std::vector<rt::Object*> walkers;
        for (int i = 0; i < n; ++i) walkers.push_back(&drinker());
        run_until([&] { return money() > 0; }, 5);
        cmd("run 2.05");
        ASSERT_EQ(line(), static_cast<std::size_t>(n - 1));
        for (int i = 1; i < n; ++i) {
            const glm::vec3 to = walkers[i]->get_component<rt::NavAgent>()->destination();
            const glm::vec3 place = world->find("DrinkPlace" + std::to_string(i - 1))->position();
            EXPECT_LT(glm::length(glm::vec2(to.x - place.x, to.z - place.z)), 0.05f)
                << "the walker from place " << i;
        }
        stop();
    }
}

// If the served customer has left the line before its after-drink step, the new head keeps its place.
TEST_F(Drinks, TheAfterDrinkStepMovesOnlyTheCustomerItServed) {
    play({{"tutorial", 1}, {"Barmen", 1}, {"Money", 0}});
    rt::Object& first = drinker(0.99f);
    rt::Object& second = drinker();
    cmd("frames 2");
    ASSERT_EQ(money(), 50);
    DrinkTargets::instance->Drinkers.erase(DrinkTargets::instance->Drinkers.begin());
    world->destroy(first);
    cmd("run 2.1");
    EXPECT_TRUE(head_is(second));
}

}  // namespace
}  // namespace player_tests
