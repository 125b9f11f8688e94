// The whole first run from a fresh store, played as a new player plays it: the title tapped, the hints
// walked with the stick, a locker and bench press 0 bought on the way, the tutorial customer admitted,
// helped on when it gets stuck, its payment collected, and the last hints walked until regular business.
#include <functional>

#include "customers/tutorial_manager.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_service.hpp"
#include "tests/player/gym_fixture.hpp"

namespace player_tests {
namespace {

class FirstRun : public GymTest {
  protected:
    void SetUp() override { hint_seen = false; }
    double run_until(const std::function<bool()>& done, double limit) {
        const double from = world->time().scene_time();
        while (world->time().scene_time() - from < limit) {
            if (done()) return world->time().scene_time() - from;
            cmd("frames 1");
        }
        return done() ? world->time().scene_time() - from : -1.0;
    }
    int level() { return state().tutorial.level; }
    static const gymfloor::CustomerState* tutorial_customer(const gymfloor::StateSnapshot& s) {
        return s.customers.empty() ? nullptr : &s.customers[0];
    }
    void tap_center_of(const char* name) {
        rt::Object* o = world->find(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        const glm::vec2 c = o->get_component<rt::RectTransform>()->screen_rect().center();
        ASSERT_EQ(world->service<rt::UiService>().hit_test(c), o)
            << "a tap on " << name << " reaches something else";
        cmd("tap " + std::to_string(c.x) + " " + std::to_string(c.y));
    }
};

TEST_F(FirstRun, AFreshStoreIsPlayedThroughTheTutorialToRegularBusiness) {
    start();
    cmd("run 0.5");
    tap_center_of("StartButton");
    cmd("run 1");
    ASSERT_EQ(state().panels.game.active, true);
    EXPECT_EQ(money(), 800);
    EXPECT_TRUE(state().customers.empty());

    // The first two hints stand on the locker's and the bench press's purchase zones.
    ASSERT_EQ(cmd("walk BuyDolap 30"), "ok");
    EXPECT_EQ(level(), 1);
    ASSERT_EQ(cmd("walk BencPress 30"), "ok");
    EXPECT_EQ(level(), 2);
    cmd("stick 0 0");
    cmd("run 2");
    EXPECT_EQ(store().get_int("AlinanDolapSayisi"), 1);
    EXPECT_EQ(store().get_int("alinanBencPressSayisi"), 1);
    EXPECT_EQ(money(), 800 - 150 - 200);
    EXPECT_TRUE(state().customers.empty()) << "no customer before the third hint";

    // The third stands at the turnstile: the one tutorial customer comes, and standing there admits it.
    ASSERT_EQ(cmd("walk TutorialZone3 30"), "ok");
    cmd("stick 0 0");
    EXPECT_EQ(level(), 3);
    ASSERT_GE(run_until([&] { return state().turnstile.inside == 1; }, 15), 0) << line(state());
    cmd("run 10");
    EXPECT_EQ(state().customers.size(), 1u) << "exactly one customer in the first run";

    // Dressed, it goes to bench press 0 and is handed over; the first model sticks at 30 %.
    ASSERT_GE(run_until([&] { return state().stations[16].model.active == true; }, 40), 0);
    EXPECT_EQ(store().get_int("tutorial"), 1);
    ASSERT_GE(run_until([&] { return state().stuck_count == 1; }, 10), 0);
    EXPECT_NEAR(state().stations[16].model.bar, 0.3, 0.01);

    // The help hint leads to the help zone; the player taps the button there until the training ends.
    ASSERT_EQ(cmd("walk BencPressHadiAlan0 30"), "ok");
    cmd("stick 0 0");
    cmd("frames 2");
    ASSERT_EQ(state().help_button, true);
    int taps = 0;
    while (state().stations[16].model.bar < 1.0 && taps < 10) {
        tap_center_of("HadiHadiButton");
        ++taps;
        cmd("run 0.2");
    }
    EXPECT_EQ(taps, 4);
    EXPECT_EQ(level(), 4);
    cmd("frames 1");
    EXPECT_EQ(world->find("HelpCustomerHint"), nullptr) << "the help hint goes once the trainee is helped";
    ASSERT_GE(run_until([&] { return state().cash_desk.payments == 1; }, 40), 0);
    EXPECT_EQ(state().turnstile.inside, 0);

    // The fourth hint is at the cash desk: the payment is collected, and regular business begins.
    ASSERT_EQ(cmd("walk TutorialZone4 30"), "ok");
    cmd("stick 0 0");
    cmd("frames 3");
    EXPECT_EQ(level(), 5);
    EXPECT_EQ(money(), 800 - 150 - 200 + 100);
    EXPECT_EQ(world->find("Tutorial5") != nullptr, true);
    ASSERT_GE(run_until([&] { return !state().turnstile.waiting.empty(); }, 10), 0) << "spawning began";

    // The last hint ends the tutorial: the manager and the overlay go, with every hint.
    // (The walk ends without reaching its target: the zone is gone, with its hint, the moment it is entered.)
    automation->execute("walk TutorialZone5 40", 0);
    cmd("stick 0 0");
    cmd("frames 2");
    const auto s = state();
    EXPECT_EQ(s.tutorial.present, false);
    EXPECT_GE(s.tutorial.level, 6);
    for (const char* gone :
         {"TutorialCanvas", "Banner", "TutorialZone1", "TutorialZone5", "HelpCustomerHint"})
        EXPECT_EQ(world->find(gone), nullptr) << gone;

    // The next start is a later run: everything bought is there and nothing of the tutorial.
    cmd("restart");
    cmd("run 0.5");
    EXPECT_TRUE(shown(station("bench", 0)));
    EXPECT_EQ(state().lockers[0], true);
    EXPECT_EQ(state().tutorial.present, false);
}

}  // namespace
}  // namespace player_tests
