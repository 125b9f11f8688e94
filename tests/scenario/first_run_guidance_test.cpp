// A new player always has an arrow to follow: at every moment of the first run, walked as a player walks it
// at both screen shapes, the tutorial's pointer has a target, the one for the step the player is in, and it
// is either in view or pointed at from the screen's edge; the banner shows exactly while there is one. At the
// help step the hint stays whole on the screen, beside the zone, clear of the HUD and the help button.
#include <functional>

#include "frame/edge_pointer.hpp"
#include "frame/screen_anchor.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "tests/player/gym_fixture.hpp"
#include "tests/player/screen_view.hpp"

namespace player_tests {
namespace {

class FirstRunGuidance : public GymTest {
  protected:
    void SetUp() override { hint_seen = false; }
    QelTemplate::EdgePointer* pointer() {
        rt::Object* o = world->find("EdgeArrow");
        return o ? o->get_component<QelTemplate::EdgePointer>() : nullptr;
    }
    // The guide at this moment leads to `expected` (or, in the frame a step is done, already to `next`).
    void check(const std::string& expected, const std::string& next = "") {
        auto* p = pointer();
        ASSERT_NE(p, nullptr) << "the tutorial's pointer is gone while the player should go to " << expected;
        rt::Object* banner = world->find("Banner");
        EXPECT_EQ(banner != nullptr, p->target() != nullptr)
            << "the banner shows exactly while an arrow does";
        ASSERT_NE(p->target(), nullptr) << "no arrow while the player should go to " << expected;
        if (p->target()->name != next) {
            EXPECT_EQ(p->target()->name, expected);
        }
        EXPECT_TRUE(p->pointing() || ScreenView(*world).on_screen(p->target()->position()))
            << p->target()->name << " is neither in view nor pointed at";
        ++checks;
    }
    // Walks to `name` with the stick, checking the guide every few frames.
    void walk_checking(const std::string& name, const std::string& expected, const std::string& next) {
        for (int i = 0; i < 400; ++i) {
            if (!world->find(name) || !pointer()) return;  // gone the moment it is entered
            check(expected, next);
            if (testing::Test::HasFatalFailure()) return;
            if (cmd("walk " + name + " 0.1") == "ok") return;
        }
        ADD_FAILURE() << "never reached " << name;
    }
    void wait_checking(const std::function<bool()>& done, const std::string& expected, double limit) {
        for (double t = 0; t < limit && !done(); t += 0.1) {
            check(expected);
            if (testing::Test::HasFatalFailure()) return;
            cmd("run 0.1");
        }
        ASSERT_TRUE(done()) << "waited " << limit << " s with " << expected;
    }
    void tap_center_of(const char* name) {
        const glm::vec2 c = world->find(name)->get_component<rt::RectTransform>()->screen_rect().center();
        cmd("tap " + std::to_string(c.x) + " " + std::to_string(c.y));
    }
    // The help step's hint: whole on screen, beside the zone, clear of the HUD and the help button.
    void check_help_hint() {
        rt::Object* hint = world->find("HelpHint");
        ASSERT_NE(hint, nullptr);
        ASSERT_TRUE(hint->get_component<QelTemplate::ScreenAnchor>()->shown());
        const ScreenView view(*world);
        const rt::ScreenRect r = hint->get_component<rt::RectTransform>()->screen_rect();
        EXPECT_GE(r.min.x, 0);
        EXPECT_LE(r.max.x, view.canvas().x);
        EXPECT_GE(r.min.y, 0);
        EXPECT_LE(r.max.y, view.canvas().y);
        for (auto& [name, rect] : top_hud(*world)) EXPECT_FALSE(overlap(r, rect)) << "under " << name;
        const rt::ScreenRect button =
            world->find("HadiHadiButton")->get_component<rt::RectTransform>()->screen_rect();
        EXPECT_FALSE(overlap(r, button)) << "over the help button";
        const auto zone = view.at(world->find("BencPressHadiAlan0")->position());
        ASSERT_TRUE(zone);
        EXPECT_LT(std::abs(zone->y - r.center().y), 250.0f) << "beside the zone it names";
        EXPECT_TRUE(zone->x >= r.min.x && zone->x <= r.max.x) << "over the zone it names";
        const float text_px = 42 * view.pixels_per_unit();
        EXPECT_GE(text_px, 14.0f);
    }
    void play_through(glm::vec2 size);
    int checks = 0;
};

void FirstRunGuidance::play_through(glm::vec2 size) {
    {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        start();
        world->service<rt::UiService>().set_screen_size(size);
        cmd("run 0.5");
        tap_center_of("StartButton");
        cmd("run 1");

        walk_checking("TutorialZone1", "HintLocker", "HintBench");
        walk_checking("BuyDolap", "HintBench", "");
        walk_checking("TutorialZone2", "HintBench", "HintTurnstile");
        walk_checking("BencPress", "HintTurnstile", "");
        walk_checking("TutorialZone3", "HintTurnstile", "HintAdmit");
        // While the customer comes and is let in, the arrow is where the player stands.
        cmd("stick 0 0");
        wait_checking([&] { return state().turnstile.inside == 1; }, "HintAdmit", 30);
        walk_checking("BencPressHadiAlan0", "HintHelp", "");
        cmd("stick 0 0");
        wait_checking([&] { return state().help_button == true; }, "HintHelp", 40);
        check_help_hint();
        cmd("press HelpViewButton");
        cmd("run 1.5");
        check_help_hint();
        cmd("press HelpViewButton");
        for (int taps = 0; taps < 8 && state().tutorial.level == 3; ++taps) {
            check("HintHelp");
            tap_center_of("HadiHadiButton");
            cmd("run 0.3");
        }
        ASSERT_EQ(state().tutorial.level, 4);
        walk_checking("TutorialZone4", "HintDesk", "HintTreadmill");
        cmd("frames 2");
        walk_checking("TutorialZone5", "HintTreadmill", "");
        cmd("frames 2");
        EXPECT_EQ(world->find("Banner"), nullptr) << "the tutorial is over";
        EXPECT_GT(checks, 100);
    }
}

TEST_F(FirstRunGuidance, EveryStepHasAnArrowAndTheBannerOnlyWithOneUpright) {
    play_through(kScreens[0]);
}

TEST_F(FirstRunGuidance, EveryStepHasAnArrowAndTheBannerOnlyWithOneInLandscape) {
    play_through(kScreens[1]);
}

}  // namespace
}  // namespace player_tests
