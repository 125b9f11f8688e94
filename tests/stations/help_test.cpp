// Help at a station: the button offered in the help zone of an occupied station, each tap pushing the
// trainee on by 0.2 and making the avatar cheer.
#include "runtime/anim/animator.hpp"
#include "training_fixture.hpp"

namespace station_tests {
namespace {

class Help : public TrainingTest {};

TEST_F(Help, TheButtonIsOfferedOnlyInTheZoneOfAStationWithATrainee) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 2}});
    cmd("walk BencPressHadiAlan0");
    cmd("frames 3");
    EXPECT_EQ(state().help_button, false);  // nobody trains there
    // A trainee arriving while the player already stands there can be helped at once.
    hidden_walker();
    start_model();
    cmd("frames 2");
    EXPECT_EQ(state().help_button, true);
    // Stepping out withdraws it; the zone of the other, empty bench press offers nothing.
    cmd("walk BencPressHadiAlan1");
    cmd("frames 3");
    EXPECT_EQ(state().help_button, false);
    cmd("walk BencPressHadiAlan0");
    cmd("frames 2");
    EXPECT_EQ(state().help_button, true);
}

TEST_F(Help, EachTapAddsATenthOfTheWayTwiceAndCheersForTheFamily) {
    for (auto [key, cheer] : {std::pair{"treadmill", "GazKosuBandi"}, std::pair{"bike", "GazBisiklet"},
                              std::pair{"bench", "GazBenchPress"}, std::pair{"dumbbell", "GazDumbell"}}) {
        SCOPED_TRACE(key);
        play({{"tutorial", 1},
              {"alinanKosuBandiSayisi", 1},
              {"alinanBisikletSayisi", 1},
              {"alinanBencPressSayisi", 1},
              {"alinanDumbellSayisi", 1},
              {"Salon", 1}});
        hidden_walker(key, 0);
        start_model(key, 0);
        model(key, 0).SakatlikDurumu = 2;
        cmd(std::string("walk ") + family(key).help_name(0));
        cmd("frames 2");
        model(key, 0).isSakatlandimi = true;  // holds the bar still so only taps move it
        model(key, 0).bar()->set_value(0.5f);
        state();
        const std::vector<float> after{0.7f, 0.9f, 1.0f};
        for (float expected : after) {
            tap_help();
            EXPECT_NEAR(bar(key, 0), expected, 1e-5);
        }
        const auto s = state();
        EXPECT_TRUE(fired(s.fired, "Player", cheer)) << fired_text(s.fired);
        EXPECT_FALSE(world->find("Player")->get_component<rt::Animator>()->get_bool("Idle"));
        stop();
    }
}

}  // namespace
}  // namespace station_tests
