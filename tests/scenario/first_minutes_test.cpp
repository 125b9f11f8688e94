// The first minutes as a new player meets them: a fresh store, the title screen tapped where the start
// button is drawn, the avatar walked with the stick, and what standing still then buys.
#include "frame/edge_pointer.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "tests/player/gym_fixture.hpp"

namespace player_tests {
namespace {

class FirstMinutes : public GymTest {
  protected:
    void SetUp() override { hint_seen = false; }
    int lockers_shown() {
        int n = 0;
        const auto s = state();
        for (const auto& l : s.lockers) n += l ? 1 : 0;
        return n;
    }
};

// StartButton sits 360 canvas units above the bottom edge, centred: (540, 1560) on the 1080 x 1920 canvas.
constexpr const char* kTapStart = "tap 540 1560";

TEST_F(FirstMinutes, TapStartWalkIntoTheFirstLockerZoneAndStandBuysOneLocker) {
    for (const char* fps : {"fps 60", "fps 50"}) {
        SCOPED_TRACE(fps);
        start();
        cmd(fps);
        cmd("run 0.5");
        ASSERT_EQ(state().panels.tutorial.active, true) << "a fresh install shows the hint";
        // The title shows the balance the player starts with, and the game's banner waits for play.
        rt::Object* title_money = world->find("MoneyText");
        ASSERT_NE(title_money, nullptr);
        EXPECT_EQ(title_money->get_component<rt::Text>()->text, "800");
        EXPECT_EQ(world->find("Banner"), nullptr) << "FOLLOW THE GREEN ARROWS is not on the title screen";
        cmd(kTapStart);
        cmd("run 1");
        auto s = state();
        ASSERT_EQ(s.panels.game.active, true) << "the first tap starts";
        EXPECT_EQ(s.panels.main.active, false);
        EXPECT_EQ(store().get_int("tutorial-sample"), 1) << "and closes the hint";
        EXPECT_NE(world->find("Banner"), nullptr) << "the first run's banner shows in play";

        ASSERT_EQ(cmd("walk BuyDolap 20"), "ok");
        cmd("stick 0 0");
        cmd("run 5");
        EXPECT_EQ(store().get_int("AlinanDolapSayisi"), 1);
        EXPECT_EQ(lockers_shown(), 1);
        EXPECT_EQ(money(), 800 - 150);
        stop();
    }
}

// Walked far from the first green arrow, the player still sees where it is: a pointer on the screen's
// edge, turned toward it (the locker zone lies to the left of the picture from the bar).
TEST_F(FirstMinutes, AnArrowOffScreenIsPointedAtFromTheEdge) {
    start();
    cmd("run 0.3");
    cmd(kTapStart);
    cmd("run 1");
    cmd("stick 1 0");
    cmd("run 2.5");
    cmd("stick 0 0");
    cmd("frames 2");
    rt::Object* pointer = world->find("EdgeArrow");
    ASSERT_NE(pointer, nullptr);
    auto* edge = pointer->get_component<QelTemplate::EdgePointer>();
    ASSERT_TRUE(edge->pointing());
    EXPECT_TRUE(pointer->get_component<rt::Image>()->enabled());
    const float degrees = pointer->get_component<rt::RectTransform>()->rotation();
    EXPECT_GT(degrees, 45.0f);
    EXPECT_LT(degrees, 135.0f);
}

// Walking on along the wall past the first locker: each further zone is bought only when walked into.
TEST_F(FirstMinutes, WalkingThroughTheLockerZonesBuysOneLockerPerZoneEntered) {
    start({{"tutorial", 1}, {"Money", 5000}});
    cmd(kTapStart);
    cmd("run 1");
    for (int bought = 1; bought <= 3; ++bought) {
        SCOPED_TRACE(bought);
        ASSERT_EQ(cmd("walk BuyDolap 20"), "ok");
        cmd("stick 0 0");
        cmd("run 3");
        EXPECT_EQ(store().get_int("AlinanDolapSayisi"), bought);
        EXPECT_EQ(lockers_shown(), bought);
    }
}

}  // namespace
}  // namespace player_tests
