// The full gym's finish, played: buying the last item bursts confetti, plays the fanfare and pops the
// banner, then the end panel tells the player's figures; it goes away with its button and play goes on.
// It is shown once per save, across restarts; a full gym whose panel was never shown shows it at the
// start of play.
#include "gym_fixture.hpp"
#include "player/biriken_para_script.hpp"
#include "player/full_gym.hpp"
#include "player/gym_finish.hpp"
#include "runtime/fx/particle_effect.hpp"
#include "runtime/ui/text.hpp"

namespace player_tests {
namespace {

class Finish : public GymTest {
  protected:
    // Everything bought but the last bike, with figures from earlier play.
    void one_bike_short() {
        seed_with = [](rt::SettingsStore& s) {
            s.set_ints(full_gym_purchases());
            s.set_int("alinanBisikletSayisi", 7);
            s.set_int("FinishShown", 0);
        };
    }
    bool end_shown() { return state().panels.end.active; }
    bool banner_shown() { return shown(world->find("FullGymBanner")); }
    bool confetti_playing() {
        for (const auto& c : GymFinish::instance->confetti->children())
            if (!c->get_component<rt::ParticleEffect>()->is_playing()) return false;
        return true;
    }
    std::string figures() { return world->find("Figures")->get_component<rt::Text>()->text; }
    static bool has(const std::vector<std::string>& list, const char* x) {
        return std::find(list.begin(), list.end(), x) != list.end();
    }
};

TEST_F(Finish, TheLastPurchaseCelebratesThenTheEndPanelTellsTheFiguresOnce) {
    one_bike_short();
    play({{"Money", 5000}, {"PlaySeconds", 1980}, {"ServedCustomers", 412}, {"EarnedMoney", 41250}});
    no_customers();
    EXPECT_FALSE(end_shown());
    state();
    ASSERT_EQ(cmd("walk Bisiklet 40"), "ok");
    cmd("stick 0 0");
    const int filled = store().get_int("FullGymSeconds");
    EXPECT_GE(filled, 1980) << "the time played when the last bike is paid for";
    EXPECT_LT(filled, 1980 + 60);
    EXPECT_FALSE(banner_shown()) << "not before the bike appears";
    // The countdown of 1700 takes about 10 s at 60 frames a second; then the bike appears and the finish
    // begins.
    for (int i = 0; i < 15 * 60 && !shown(station("bike", 7)); ++i) cmd("frames 1");
    ASSERT_TRUE(shown(station("bike", 7)));
    EXPECT_TRUE(banner_shown());
    EXPECT_TRUE(confetti_playing());
    EXPECT_TRUE(has(state().sounds, "sounds/success"));
    EXPECT_FALSE(end_shown()) << "the celebration comes first";

    cmd("run 3.5");
    const auto s = state();
    EXPECT_TRUE(s.panels.end.active);
    EXPECT_EQ(s.end_card, gymfloor::EndCard::Success);
    EXPECT_FALSE(banner_shown());
    EXPECT_EQ(figures(), "GYM FILLED IN " + std::to_string(filled / 60) + ":" +
                             (filled % 60 < 10 ? "0" : "") + std::to_string(filled % 60) +
                             "\n412 CUSTOMERS SERVED\n41250 MONEY EARNED");
    EXPECT_EQ(store().get_int("FinishShown"), 1);

    // Dismissed with its button, the game panel comes back and the avatar walks again.
    cmd("press ContinueButton");
    cmd("run 1");
    EXPECT_FALSE(end_shown());
    EXPECT_TRUE(state().panels.game.active);
    EXPECT_EQ(cmd("walk Kasa 30"), "ok");

    // A restart of the game on the same save does not show it again.
    cmd("restart");
    cmd("run 0.2");
    cmd("press StartButton");
    cmd("run 5");
    EXPECT_FALSE(end_shown());
    EXPECT_FALSE(banner_shown());
}

// A save that filled its gym but never saw the panel (the game closed during the celebration) gets the
// finish once play starts, not over the title screen; the time it tells is the one saved at the last
// purchase. Once seen, a restart shows nothing.
TEST_F(Finish, AFullGymWhoseFinishWasNeverShownGetsItWhenPlayStarts) {
    seed_with = [](rt::SettingsStore& s) {
        s.set_ints(full_gym_purchases());
        s.set_int("FinishShown", 0);
    };
    start({{"FullGymSeconds", 3725}, {"ServedCustomers", 5}, {"EarnedMoney", 0}});
    cmd("run 4");
    EXPECT_FALSE(end_shown()) << "the title screen stays";
    EXPECT_FALSE(banner_shown());
    cmd("press StartButton");
    cmd("run 4");
    EXPECT_TRUE(end_shown());
    EXPECT_EQ(figures(), "GYM FILLED IN 1:02:05\n5 CUSTOMERS SERVED\n0 MONEY EARNED");
    cmd("restart");
    cmd("run 0.2");
    cmd("press StartButton");
    cmd("run 5");
    EXPECT_FALSE(end_shown());
}

// What the panel adds up is kept by play itself: a collection adds to the money earned, a payment at the
// desk to the customers served, and every change of the balance saves the time played.
TEST_F(Finish, PlayKeepsTheFiguresInTheStore) {
    play({{"tutorial", 1}, {"BirikenPara", 2}, {"Money", 0}, {"PlaySeconds", 100}});
    no_customers();
    birikenParaScript::instance->paraEkle();
    EXPECT_EQ(store().get_int("ServedCustomers"), 1);
    ASSERT_EQ(cmd("walk Kasa 20"), "ok");
    cmd("frames 3");
    EXPECT_EQ(money(), 300);
    EXPECT_EQ(store().get_int("EarnedMoney"), 300);
    EXPECT_GE(store().get_int("PlaySeconds"), 101);
    EXPECT_LT(store().get_int("PlaySeconds"), 100 + 30);
}

}  // namespace
}  // namespace player_tests
