// Panels: fades that overlap, the money counter's text at chosen times, and the end cards.
#include <cmath>

#include <gtest/gtest.h>

#include "frame/end_panel.hpp"
#include "frame/game_panel.hpp"
#include "frame/level_manager.hpp"
#include "frame/main_panel.hpp"
#include "frame/ui_manager.hpp"
#include "frame_fixture.hpp"
#include "runtime/tween/ease.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "runtime/ui/ui_service.hpp"

namespace {

using namespace QelTemplate;

// Steps a loaded scene by frames of 1/60 s and checks what the panels show after chosen counts.
// Two plain tests cover the conversion between number and text without a scene. The counter tests
// mostly let the first count settle at 250, then set a new target; some write the label before
// that, because a count starts from the number the label holds. The other tests start fades, end
// cards or button presses and read alpha, scale and activity between steps.
constexpr double kFrame = 1.0 / 60.0;

class Panels : public frame_tests::FrameScene {
  protected:
    // The money is stored before the scene loads, as the first count runs up to the stored value.
    // The UI manager's instance is read last, once the loaded scene has provided it.
    void SetUp() override {
        store().set_int("Money", 250);
        load_frame_scene();
        frames(1);
        ui = UIManager::instance.get();
    }
    GamePanel& game() { return *ui->gamePanel; }
    std::string shown() { return game().moneyText().text; }
    glm::vec3 coin_scale() { return game().coinPanelRect->scale(); }
    // Shows the game panel and lets its first-frame count (0 to the stored 250 in 1 s) finish.
    void start_and_settle() {
        LevelManager::instance->startEvent.Invoke();
        frames(70);
        ASSERT_EQ(shown(), "250");
    }
    UIManager* ui = nullptr;
};

TEST(MoneyText, ParsesOnlyDecimalIntegers) {
    struct Case {
        const char* text;
        std::optional<long long> value;
    };
    // One optional sign, then digits up to the end of the text, or no value. Eleven nines pass 32
    // bits but fit a long long; twenty nines exceed its maximum of about 9.2e18 and give no value.
    const Case cases[] = {{"0", 0},
                          {"250", 250},
                          {"-2", -2},
                          {"+7", 7},
                          {"", std::nullopt},
                          {"12a", std::nullopt},
                          {"1.5", std::nullopt},
                          {"$5", std::nullopt},
                          {"+-1", std::nullopt},
                          {"2147483647", 2147483647},
                          {"99999999999", 99999999999},
                          {"99999999999999999999", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(GamePanel::parse_money(c.text), c.value) << c.text;
}

TEST(MoneyText, TruncatesTowardZero) {
    struct Case {
        float value;
        const char* text;
    };
    // The fraction is dropped, not rounded: 99.9 gives 99 and -2.5 gives -2. -0.5 becomes 0
    // without a minus sign, and a million is written in digits, without an exponent.
    const Case cases[] = {{99.9f, "99"},
                          {-2.5f, "-2"},
                          {-0.5f, "0"},
                          {0.0f, "0"},
                          {173.99f, "173"},
                          {1e6f, "1000000"},
                          // The float of the largest balance is 2^31; beyond the balance's range the text
                          // stops at its ends.
                          {2147483647.0f, "2147483647"},
                          {-3e9f, "-2147483648"},
                          {1e30f, "2147483647"}};
    for (const Case& c : cases) EXPECT_EQ(GamePanel::money_text(c.value), c.text) << c.value;
}

TEST_F(Panels, TheCounterCountsFromZeroToTheStoredMoneyOnTheFirstFrame) {
    LevelManager::instance->startEvent.Invoke();
    // The count begins in the frame the panel first runs and eases out (the default ease) over 1 s.
    struct Case {
        int frames;  // frames of the count that have run
    };
    int ran = 0;
    for (const Case c : {Case{1}, Case{6}, Case{15}, Case{30}, Case{45}, Case{59}, Case{60}, Case{61}}) {
        frames(c.frames - ran);
        ran = c.frames;
        // Capped at 1, as the last case lies at 61/60 of the duration. At 30 frames t is 0.5,
        // out-quad gives 1 - 0.5 * 0.5 = 0.75, and 250 * 0.75 = 187.5 is shown as 187.
        const double t = std::min(1.0, c.frames * kFrame);
        const double eased = rt::ease_value(rt::Ease::OutQuad, static_cast<float>(t));
        EXPECT_EQ(shown(), std::to_string(static_cast<int>(250.0 * eased)))
            << "after " << c.frames << " frames";
    }
    EXPECT_EQ(shown(), "250");
    EXPECT_FALSE(game().counting());
    expect_no_errors();
}

TEST_F(Panels, ThePunchGrowsTheCoinDisplayAndBringsItBack) {
    start_and_settle();
    game().SetMoney(250, 1.0f);  // the same number still punches
    frames(30);
    EXPECT_NEAR(coin_scale().x, 1.2f, 0.01f);
    EXPECT_NEAR(coin_scale().y, 1.2f, 0.01f);
    EXPECT_NEAR(coin_scale().z, 1.2f, 0.01f);
    frames(31);
    EXPECT_NEAR(coin_scale().x, 1.0f, 1e-4f);
    EXPECT_EQ(shown(), "250");
}

// Money changes close together (a purchase, then a payment) punch again while a punch runs: each still
// ends on the resting scale, not on the grown scale the earlier punch had reached.
TEST_F(Panels, PunchesCloseTogetherEndAtRest) {
    start_and_settle();
    // The second change comes while the display still grows (5 and 20 frames) or already shrinks
    // (40), as a 1 s punch stands at its full 1.2 around frame 30.
    for (int gap : {5, 20, 40}) {
        SCOPED_TRACE(gap);
        game().SetMoney(300, 1.0f);
        frames(gap);
        game().SetMoney(350, 1.0f);
        game().SetMoney(351, 0.3f);  // a short punch over the two long ones
        frames(61);
        EXPECT_NEAR(coin_scale().x, 1.0f, 1e-4f);
        EXPECT_NEAR(coin_scale().z, 1.0f, 1e-4f);
        EXPECT_EQ(shown(), "351");
        game().moneyText().text = "250";
    }
}

// Every balance a 32-bit store can hold shows digit for digit, counting up and counting down.
TEST_F(Panels, LargeBalancesShowExactly) {
    start_and_settle();
    struct Case {
        const char* from;
        // A double, because 16777217 is 2^24 + 1, the first whole number a float cannot hold; it
        // would turn into 16777216.
        double to;
        const char* text;
    } cases[] = {{"0", 123456789, "123456789"},
                 {"2147483000", 2147483647, "2147483647"},
                 {"16777216", 16777217, "16777217"},
                 {"0", -2147483648.0, "-2147483648"},
                 {"2147483647", 2147483600, "2147483600"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        game().moneyText().text = c.from;
        game().SetMoney(c.to, 1.0f);
        frames(30);
        const long long mid = std::stoll(shown());
        // Halfway, just the bounds are checked: the number must lie between both ends. Min and max
        // put the ends in order for the cases that count down.
        EXPECT_GE(mid, std::min<long long>(std::stoll(c.from), static_cast<long long>(c.to)));
        EXPECT_LE(mid, std::max<long long>(std::stoll(c.from), static_cast<long long>(c.to)));
        frames(31);
        EXPECT_EQ(shown(), c.text);
    }
}

TEST_F(Panels, ANewTargetContinuesFromTheNumberShownAndTheOldTargetNeverShows) {
    start_and_settle();
    game().moneyText().text = "0";
    game().SetMoney(400, 1.0f);
    // A third of the way, out-quad gives 1 - (2/3)^2 = 5/9, so about 222 is shown. That is below
    // the next target of 250, which the checks for a count rising to 250 rely on.
    frames(20);
    const int at_switch = std::stoi(shown());
    ASSERT_GT(at_switch, 0);
    ASSERT_LT(at_switch, 400);
    game().SetMoney(250, 1.0f);
    std::vector<int> seen;
    // 70 frames outlast the 40 that the first count had left, so its 400 would turn up in the list
    // if it still ran.
    for (int i = 0; i < 70; ++i) {
        frames(1);
        seen.push_back(std::stoi(shown()));
    }
    EXPECT_GE(seen.front(), at_switch);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 400), 0);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int v) { return v <= 250; }));
    EXPECT_EQ(seen.back(), 250);
}

TEST_F(Panels, TargetsEndTruncatedTowardZero) {
    start_and_settle();
    struct Case {
        float to;
        const char* text;
    };
    for (const Case c : {Case{99.9f, "99"}, Case{-2.5f, "-2"}, Case{7.0f, "7"}}) {
        game().SetMoney(c.to, 0.3f);
        frames(20);
        EXPECT_EQ(shown(), c.text) << c.to;
    }
}

TEST_F(Panels, ALabelThatHoldsNoNumberCountsFromZero) {
    start_and_settle();
    game().moneyText().text = "lots";
    game().SetMoney(100, 1.0f);
    frames(1);
    const double eased = rt::ease_value(rt::Ease::OutQuad, static_cast<float>(kFrame));
    EXPECT_EQ(shown(), std::to_string(static_cast<int>(100.0 * eased)));
    frames(60);
    EXPECT_EQ(shown(), "100");
    expect_no_errors();
}

TEST_F(Panels, AddMoneyCountsOnFromTheShownNumber) {
    start_and_settle();
    game().AddMoney(-300);
    frames(10);
    EXPECT_TRUE(game().counting());
    frames(10);
    EXPECT_EQ(shown(), "-50");
}

TEST_F(Panels, AShowRequestedDuringAHideEndsInactive) {
    MainPanel& main = *ui->mainPanel;
    bool shown_done = false, hidden_done = false;
    main.ActiveSmooth(false, 0.5f, [&] { hidden_done = true; });
    frames(12);  // 0.2 s into the hide
    const float mid = main.group().alpha();
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);
    // The show begins at frame 12 and needs 30 frames, so it ends at frame 42, after the hide's
    // end at frame 30.
    main.ActiveSmooth(true, 0.5f, [&] { shown_done = true; });
    EXPECT_TRUE(main.object().active_self());
    frames(17);  // 0.48 s: both run side by side
    EXPECT_TRUE(main.object().active_self());
    frames(2);  // 0.52 s: the hide completes and deactivates, although the show was asked for
    EXPECT_TRUE(hidden_done);
    EXPECT_FALSE(main.object().active_self());
    EXPECT_FALSE(shown_done);
    // Frame 51, past the show's end. Its callback still runs and alpha reaches 1 on an inactive
    // object: the fade does not stop with the object, and finishing a show does not activate it
    // again.
    frames(20);
    EXPECT_TRUE(shown_done);
    EXPECT_FALSE(main.object().active_self());
    EXPECT_EQ(main.group().alpha(), 1.0f);
    expect_no_errors();
}

TEST_F(Panels, StartRaisedTwiceFadesTheGamePanelInAgainAndLeavesTheMainPanelHidden) {
    LevelManager::instance->startEvent.Invoke();
    frames(40);
    EXPECT_FALSE(ui->mainPanel->object().active_self());
    // Lowered by hand so that the second start has something to fade. The fade must go on from 0.4
    // and not from 0, since one frame later alpha already lies above 0.4.
    game().group().set_alpha(0.4f);
    LevelManager::instance->startEvent.Invoke();
    frames(1);
    EXPECT_GT(game().group().alpha(), 0.4f);
    EXPECT_LT(game().group().alpha(), 1.0f);
    frames(40);
    EXPECT_EQ(game().group().alpha(), 1.0f);
    EXPECT_FALSE(ui->mainPanel->object().active_self());
    EXPECT_EQ(ui->mainPanel->group().alpha(), 0.0f);
}

TEST_F(Panels, TheSuccessCardDropsItsTitleAndGrowsItsButtonWithAnOvershoot) {
    EndPanel& end = *ui->endPanel;
    rt::RectTransform& title = *end.success.title;
    rt::RectTransform& button = *end.success.continueButton;
    // Read before Success(), which moves the title and sets the button's scale to 0 at once,
    // before a frame runs.
    const glm::vec2 resting = title.anchored_position;
    const glm::vec3 fail_button = end.fail.continueButton->scale();
    LevelManager::instance->Success();
    EXPECT_EQ(title.anchored_position, resting + glm::vec2(0, EndPanel::title_drop));
    EXPECT_EQ(button.scale(), glm::vec3(0.0f));
    EXPECT_TRUE(end.success.self->object().active_self());
    // The overshoot lies somewhere inside the 0.5 s, so the largest scale over the 30 frames is
    // kept; the last frame alone would read 1.
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        largest = std::max(largest, button.scale().x);
        EXPECT_EQ(title.anchored_position.x, resting.x);
    }
    EXPECT_GT(largest, 1.01f);  // out-back overshoots
    EXPECT_NEAR(button.scale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(title.anchored_position.y, resting.y, 1e-3f);
    EXPECT_FALSE(end.fail.self->object().active_self());
    EXPECT_EQ(end.fail.continueButton->scale(), fail_button);
    expect_no_errors();
}

TEST_F(Panels, TheRestartButtonAndTheContinueButtonReloadTheScene) {
    LevelManager::instance->startEvent.Invoke();
    frames(40);
    ASSERT_TRUE(world->service<rt::UiService>().press(*world->find("RestartButton")));
    frames(1);
    EXPECT_EQ(world->scene_load_count(), 2);
    LevelManager::instance->Fail();
    frames(40);
    // ui was read before the first reload, so the panel is reached through UIManager::instance,
    // which by now belongs to the new scene.
    ASSERT_TRUE(
        world->service<rt::UiService>().press(UIManager::instance->endPanel->fail.continueButton->object()));
    frames(1);
    EXPECT_EQ(world->scene_load_count(), 3);
    EXPECT_TRUE(UIManager::instance->mainPanel->object().active_self());
    expect_no_errors();
}

TEST_F(Panels, TheMainPanelsStartControlRaisesTheStartEvent) {
    int raised = 0;
    LevelManager::instance->startEvent.AddListener([&] { ++raised; });
    ASSERT_TRUE(world->service<rt::UiService>().press(*world->find("StartButton")));
    // No frame runs between the press and these checks: the event is raised, and the game panel
    // activated, within the press itself.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(game().object().active_self());
}

}  // namespace
