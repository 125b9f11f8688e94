// The first-run tutorial's zones and hints, walked with the stick as a new player does, its end, and what
// is left of it in later runs.
#include "customers/tutorial_manager.hpp"
#include "frame/edge_pointer.hpp"
#include "tests/player/gym_fixture.hpp"

namespace customer_tests {
namespace {

class Tutorial : public player_tests::GymTest {
  protected:
    bool exists(std::string_view name) {
        for (rt::Object* o : world->find_all(name, true))
            if (o->alive()) return true;
        return false;
    }
    bool shown_named(std::string_view name) { return world->find(name) != nullptr; }
    int level() { return state().tutorial.level; }
};

TEST_F(Tutorial, EachZoneCountsOnceAndShowsTheNextHint) {
    play();
    EXPECT_EQ(state().tutorial.present, true);
    EXPECT_EQ(state().tutorial.level, 0);
    EXPECT_TRUE(shown_named("TutorialCanvas"));
    struct Step {
        const char* zone;
        int level;
        const char* hint_shown;
    };
    for (const Step s : {Step{"TutorialZone1", 1, "Tutorial2Hint"}, Step{"TutorialZone2", 2, "Tutorial3Hint"},
                         Step{"TutorialZone3", 3, "Tutorial4Hint"}}) {
        SCOPED_TRACE(s.zone);
        cmd(std::string("walk ") + s.zone);
        cmd("frames 2");
        EXPECT_EQ(level(), s.level);
        EXPECT_TRUE(shown_named(s.hint_shown));
        EXPECT_FALSE(shown_named(s.zone));  // counted once
        cmd("run 2");                       // stands on: nothing more counts
        EXPECT_EQ(level(), s.level);
    }
    // The hints that stood on the first two zones went when the player walked into them.
    EXPECT_FALSE(exists("HintLocker"));
    EXPECT_FALSE(exists("HintBench"));
    // In the first run the arrow stays at the turnstile until the tutorial customer is let in; the help
    // hint at the bench press shows after that.
    EXPECT_TRUE(shown_named("HintAdmit"));
    EXPECT_FALSE(shown_named("HelpCustomerHint"));
    ASSERT_TRUE(TutorialManager::instance->teksefer);
    for (int i = 0; i < 60 * 30 && state().turnstile.inside != 1; ++i) cmd("frames 1");
    cmd("frames 1");
    EXPECT_FALSE(shown_named("HintAdmit"));
    EXPECT_TRUE(shown_named("HelpCustomerHint"));
}

TEST_F(Tutorial, TheZonesOnThePurchaseZonesBuyALockerAndABenchPressOnTheWay) {
    play();
    cmd("walk TutorialZone1");
    cmd("walk BuyDolap");
    cmd("walk TutorialZone2");
    cmd("walk BencPress");
    cmd("walk TutorialZone3");
    cmd("run 2");
    EXPECT_EQ(store().get_int("AlinanDolapSayisi"), 1);
    EXPECT_EQ(store().get_int("alinanBencPressSayisi"), 1);
    EXPECT_EQ(money(), 800 - 150 - 200);
    EXPECT_TRUE(TutorialManager::instance->teksefer);  // the tutorial customer comes
}

// Money spent elsewhere cannot lock a new player out, nor can the help be drawn on again and again: a
// player who spends the starting 800 on the bartender and then tries a treadmill, the locker and the
// bench press gets one top-up, on the locker's zone, of what the two still cost beyond the balance; the
// treadmill stays unbought. A first run that starts over starts over whole, with its top-up.
TEST_F(Tutorial, OneTopUpPerFirstRunCoversWhatTheTutorialStillNeeds) {
    play();
    struct Visit {
        const char* zone;
        int money_after;
        int top_up_after;
    };
    for (const Visit v :
         {Visit{"BuyBarmen", 100, 0}, Visit{"BuyKosuBandi", 100, 0}, Visit{"BuyDolap", 200, 250},
          Visit{"BuyKosuBandi", 200, 250}, Visit{"BencPress", 0, 250}, Visit{"BuyKosuBandi", 0, 250}}) {
        SCOPED_TRACE(v.zone);
        ASSERT_EQ(cmd(std::string("walk ") + v.zone), "ok");
        cmd("stick 0 0");
        cmd("run 3");
        EXPECT_EQ(money(), v.money_after);
        EXPECT_EQ(state().top_up, v.top_up_after);
    }
    EXPECT_EQ(store().get_int("Barmen"), 1);
    EXPECT_EQ(store().get_int("AlinanDolapSayisi"), 1);
    EXPECT_EQ(store().get_int("alinanBencPressSayisi"), 1);
    EXPECT_EQ(store().get_int("alinanKosuBandiSayisi"), 0);

    // Starting over: 800 and an empty gym again, and the top-up is there to be given once more.
    cmd("restart");
    cmd("run 0.2");
    cmd("press StartButton");
    cmd("run 1");
    EXPECT_EQ(money(), 800);
    EXPECT_EQ(state().top_up, 0);
    cmd("walk BuyBarmen");
    cmd("run 3");
    cmd("walk BencPress");
    cmd("run 3");
    EXPECT_EQ(store().get_int("alinanBencPressSayisi"), 1);
    EXPECT_EQ(money(), 150);  // what the locker costs
    EXPECT_EQ(state().top_up, 250);
}

// Once means once: a balance that falls short again after the top-up (here set so by hand, as no price
// lets a player do it) gets nothing more, and the zone refuses.
TEST_F(Tutorial, TheTopUpIsGivenOnlyOnce) {
    play();
    cmd("walk BuyBarmen");
    cmd("run 3");
    cmd("walk BuyDolap");
    cmd("run 3");
    ASSERT_EQ(state().top_up, 250);
    store().set_int("Money", 50);
    cmd("walk BencPress");
    cmd("run 3");
    EXPECT_EQ(money(), 50);
    EXPECT_EQ(store().get_int("alinanBencPressSayisi"), 0);
    EXPECT_EQ(state().top_up, 250);
}

// With the balance enough for what the tutorial needs, nothing is handed out, however the player spends.
TEST_F(Tutorial, NoTopUpWhileTheBalanceCoversTheTutorial) {
    play();
    for (const char* zone : {"BuyKosuBandi", "BuyDolap", "BencPress"}) {
        ASSERT_EQ(cmd(std::string("walk ") + zone), "ok");
        cmd("run 3");
    }
    EXPECT_EQ(money(), 800 - 250 - 150 - 200);
    EXPECT_EQ(state().top_up, 0);
}

TEST_F(Tutorial, TheTutorialCustomerWaitsForALockerAndABenchPress) {
    play();
    TutorialManager::instance->tutorialLevel = 3;  // the zones counted, nothing bought
    cmd("run 1");
    EXPECT_FALSE(TutorialManager::instance->teksefer);
    cmd("walk BuyDolap");
    cmd("run 2");
    EXPECT_FALSE(TutorialManager::instance->teksefer);
    cmd("walk BencPress");
    cmd("run 2");
    EXPECT_TRUE(TutorialManager::instance->teksefer);
}

TEST_F(Tutorial, CounterFiveOpensTheGymOnceAndTheLastZoneEndsTheTutorial) {
    play();
    TutorialManager::instance->tutorialLevel = 5;
    cmd("frames 1");
    EXPECT_EQ(store().get_int("tutorial"), 1);
    EXPECT_TRUE(TutorialManager::instance->teksefer2);
    EXPECT_TRUE(shown_named("Tutorial5"));
    cmd("walk TutorialZone5");
    cmd("frames 2");
    EXPECT_EQ(state().tutorial.present, false);
    EXPECT_FALSE(exists("TutorialCanvas"));
    EXPECT_FALSE(exists("Banner"));
}

// Trainings that finished before the player reached the last zone took the counter past 6: the zone
// still ends the tutorial.
TEST_F(Tutorial, TheLastZoneEndsTheTutorialEvenPastSix) {
    play();
    TutorialManager::instance->tutorialLevel = 5;
    cmd("frames 1");
    TutorialManager::instance->tutorialLevel = 7;
    cmd("walk TutorialZone5");
    cmd("frames 2");
    EXPECT_EQ(state().tutorial.present, false);
    EXPECT_EQ(state().tutorial.level, 8);
    EXPECT_FALSE(exists("TutorialCanvas"));
}

TEST_F(Tutorial, ALaterRunShowsNoneOfItAndNothingOfItReacts) {
    play({{"tutorial", 1}, {"Money", 1000}});
    EXPECT_EQ(state().tutorial.present, false);
    EXPECT_EQ(state().tutorial.level, 0);
    EXPECT_EQ(state().panels.tutorial.active, false);
    for (const char* name :
         {"TutorialManager", "TutorialCanvas", "Banner", "TutorialZone1", "HintLocker", "HelpCustomerHint"})
        EXPECT_FALSE(exists(name)) << name;
    // Where the first zone stood there is only the locker zone.
    cmd("walk BuyDolap");
    cmd("frames 5");
    EXPECT_EQ(state().tutorial.level, 0);
    EXPECT_EQ(money(), 850);
    // Walked away from where the first arrow stood, no pointer on the screen's edge leads back to it.
    cmd("stick 1 0");
    cmd("run 2.5");
    cmd("stick 0 0");
    cmd("frames 2");
    if (rt::Object* pointer = world->find("EdgeArrow")) {
        EXPECT_FALSE(pointer->get_component<QelTemplate::EdgePointer>()->pointing());
    }
}

}  // namespace
}  // namespace customer_tests
