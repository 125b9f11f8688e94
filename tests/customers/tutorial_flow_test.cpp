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
    int level() { return state()["tutorial"]["level"]; }
};

TEST_F(Tutorial, EachZoneCountsOnceAndShowsTheNextHint) {
    play();
    EXPECT_EQ(state()["tutorial"], (nlohmann::json{{"present", true}, {"level", 0}}));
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
    for (int i = 0; i < 60 * 30 && state()["turnstile"]["inside"] != 1; ++i) cmd("frames 1");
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

// Money spent elsewhere cannot lock a new player out: while the locker or bench press the tutorial needs
// is missing, the balance is kept at what the missing ones cost.
TEST_F(Tutorial, MoneySpentElsewhereIsToppedUpToWhatTheTutorialNeeds) {
    play();
    cmd("walk BuyBarmen");
    cmd("run 3");
    ASSERT_EQ(store().get_int("Barmen"), 1);
    EXPECT_EQ(money(), 150 + 200);
    cmd("walk BuyDolap");
    cmd("run 2");
    EXPECT_EQ(money(), 200);
    cmd("walk BencPress");
    cmd("run 2");
    EXPECT_EQ(store().get_int("alinanBencPressSayisi"), 1);
    EXPECT_EQ(money(), 0);
    cmd("run 1");
    EXPECT_EQ(money(), 0);  // nothing more is handed out once both are bought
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
    EXPECT_EQ(state()["tutorial"]["present"], false);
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
    EXPECT_EQ(state()["tutorial"], (nlohmann::json{{"present", false}, {"level", 8}}));
    EXPECT_FALSE(exists("TutorialCanvas"));
}

TEST_F(Tutorial, ALaterRunShowsNoneOfItAndNothingOfItReacts) {
    play({{"tutorial", 1}, {"Money", 1000}});
    EXPECT_EQ(state()["tutorial"], (nlohmann::json{{"present", false}, {"level", 0}}));
    EXPECT_EQ(state()["panels"]["tutorial"]["active"], false);
    for (const char* name :
         {"TutorialManager", "TutorialCanvas", "Banner", "TutorialZone1", "HintLocker", "HelpCustomerHint"})
        EXPECT_FALSE(exists(name)) << name;
    // Where the first zone stood there is only the locker zone.
    cmd("walk BuyDolap");
    cmd("frames 5");
    EXPECT_EQ(state()["tutorial"]["level"], 0);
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
