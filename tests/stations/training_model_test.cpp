// The training model's run: the bar, the stuck plans, help taps, the release of the station, and the
// tutorial counter that finished trainings advance.
#include <set>

#include "customers/tutorial_manager.hpp"
#include "player/kamera_konum.hpp"
#include "runtime/fx/particle_effect.hpp"
#include "training_fixture.hpp"

namespace station_tests {
namespace {

class TrainingModel : public TrainingTest {};

TEST_F(TrainingModel, TheFirstModelOfANewGameGetsStuckAtThirtyPercentAndEndsTheFirstRun) {
    play();
    EXPECT_EQ(money(), 800);
    cmd("walk BencPress");  // buys bench press 0 as a player does
    cmd("run 2");
    ASSERT_TRUE(shown(station("bench", 0)));
    hidden_walker();
    start_model();
    EXPECT_EQ(model().SakatlikDurumu, 1);
    EXPECT_EQ(store().get_int("tutorial"), 1);  // from now on the first run counts as over
    auto& emoji = *model().Emoji[0]->get_component<rt::ParticleEffect>();
    const double took = run_until([&] { return model().isSakatlandimi; }, 10);
    EXPECT_NEAR(took, 0.3 / 0.07, 0.05);
    EXPECT_EQ(emoji.play_count(), 1);
    EXPECT_EQ(state().stuck_count, 1);
    const float held = bar();
    cmd("run 5");
    EXPECT_FLOAT_EQ(bar(), held);  // a stuck model does not move on by itself
}

TEST_F(TrainingModel, EachPlanGetsStuckWhereItSaysAndTakesItsNumberOfTaps) {
    struct Case {
        int plan;
        float stuck_at;  // 0: never
        int taps;        // help taps that finish it once stuck
    };
    for (const Case c : {Case{0, 0.75f, 2}, Case{1, 0.3f, 4}, Case{2, 0, 0}, Case{3, 0, 0}}) {
        SCOPED_TRACE("plan " + std::to_string(c.plan));
        play({{"tutorial", 1}, {"alinanBencPressSayisi", 1}});
        cmd("walk BencPressHadiAlan0");
        rt::Object& walker = hidden_walker();
        start_model();
        model().SakatlikDurumu = c.plan;
        if (c.stuck_at == 0) {
            const double took = run_until([&] { return model().teksefer; }, 20);
            EXPECT_NEAR(took, 1.0 / 0.07, 0.05);
            EXPECT_FALSE(model().isSakatlandimi);
            EXPECT_EQ(state().stuck_count, 0);
        } else {
            run_until([&] { return model().isSakatlandimi; }, 20);
            EXPECT_NEAR(bar(), c.stuck_at, 0.002);
            EXPECT_EQ(state().help_button, true);
            int taps = 0;
            while (!model().teksefer && taps < 10) {
                tap_help();
                ++taps;
                cmd("frames 1");
            }
            EXPECT_EQ(taps, c.taps);
            EXPECT_EQ(state().stuck_count, 1);  // until the release
        }
        // The release, 1 s after the bar is full.
        cmd("run 0.9");
        EXPECT_TRUE(model_object("bench", 0).active_self());
        state();  // moves the fired cursor
        cmd("run 0.2");
        const auto s = state();
        EXPECT_FALSE(model_object("bench", 0).active_self());
        EXPECT_FLOAT_EQ(bar(), 0.0f);
        EXPECT_TRUE(walker.active_self());
        EXPECT_TRUE(record().Working.empty());
        EXPECT_FALSE(record().isFull);
        EXPECT_EQ(s.stuck_count, 0);
        EXPECT_EQ(s.help_button, false);
        EXPECT_TRUE(fired(s.fired, walker.name, "Walk")) << fired_text(s.fired);
        stop();
    }
}

TEST_F(TrainingModel, TheCompletionEffectPlaysWhenTheBarIsFull) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 1}});
    hidden_walker();
    start_model();
    model().SakatlikDurumu = 2;
    auto& effect = *model_object("bench", 0).get_component_in_children<rt::ParticleEffect>(true);
    run_until([&] { return model().teksefer; }, 20);
    EXPECT_EQ(effect.play_count(), 1);
    EXPECT_EQ(effect.object().name, "CompletionEffect");
}

// Taps that take the bar past the stuck point and to 1 within one frame: it finishes and is marked stuck
// in that frame, and the release gives the count back.
TEST_F(TrainingModel, TapsThatFinishBeforeTheStuckCheckStillCountItStuckOnce) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 1}});
    cmd("walk BencPressHadiAlan0");
    hidden_walker();
    start_model();
    model().SakatlikDurumu = 1;
    cmd("frames 2");
    ASSERT_EQ(state().help_button, true);
    for (int i = 0; i < 5; ++i) tap_help();
    cmd("frames 1");
    EXPECT_TRUE(model().teksefer);
    EXPECT_TRUE(model().isSakatlandimi);
    EXPECT_EQ(state().stuck_count, 1);
    cmd("run 1.1");
    EXPECT_EQ(state().stuck_count, 0);
}

TEST_F(TrainingModel, AModelShownAgainStartsFromEmptyWithAFreshPlan) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 1}});
    cmd("walk BencPressHadiAlan0");
    hidden_walker();
    start_model();
    model().SakatlikDurumu = 1;
    run_until([&] { return model().isSakatlandimi; }, 10);
    for (int i = 0; i < 4; ++i) tap_help();
    cmd("run 1.2");
    ASSERT_FALSE(model_object("bench", 0).active_self());
    hidden_walker();
    start_model();
    EXPECT_FLOAT_EQ(bar(), 0.0f);
    EXPECT_FALSE(model().isSakatlandimi);
    EXPECT_FALSE(model().teksefer2);
    cmd("frames 1");
    EXPECT_GT(bar(), 0.0f);
}

TEST_F(TrainingModel, LaterRunsDrawEveryPlan) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 1}});
    std::set<int> plans;
    for (int i = 0; i < 200; ++i) {
        model().RandomSakatlikNo();
        plans.insert(model().SakatlikDurumu);
    }
    EXPECT_EQ(plans, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(store().get_int("tutorial"), 1);
}

TEST_F(TrainingModel, EachModelFiresItsOwnExerciseWhenShown) {
    play({{"tutorial", 1},
          {"alinanKosuBandiSayisi", 1},
          {"alinanBisikletSayisi", 1},
          {"alinanBencPressSayisi", 1},
          {"alinanDumbellSayisi", 1}});
    state();
    for (auto [key, trigger] : {std::pair{"treadmill", "Run"}, std::pair{"bike", "Bicycle"},
                                std::pair{"bench", "BenchPress"}, std::pair{"dumbbell", "Dumbell"}}) {
        SCOPED_TRACE(key);
        hidden_walker(key, 0);
        start_model(key, 0);
        cmd("frames 2");
        const auto s = state();
        EXPECT_TRUE(fired(s.fired, model_object(key, 0).name, trigger)) << fired_text(s.fired);
    }
}

// A release takes the camera back and hides the help button, but not from a player helping elsewhere.
TEST_F(TrainingModel, AReleaseElsewhereLeavesThePlayersHelpAlone) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 2}});
    cmd("walk BencPressHadiAlan1");
    hidden_walker("bench", 0);
    start_model("bench", 0);
    model("bench", 0).SakatlikDurumu = 2;
    hidden_walker("bench", 1);
    start_model("bench", 1);
    model("bench", 1).SakatlikDurumu = 1;
    cmd("press HelpViewButton");
    run_until([&] { return model("bench", 0).teksefer; }, 20);
    cmd("run 1.1");
    ASSERT_FALSE(model_object("bench", 0).active_self());
    EXPECT_EQ(state().help_button, true);
    EXPECT_EQ(state().camera->view, 1);
    for (int i = 0; i < 4; ++i) tap_help();
    cmd("run 1.1");
    EXPECT_FALSE(model_object("bench", 1).active_self());
    EXPECT_EQ(state().help_button, false);
    EXPECT_EQ(state().camera->view, 0);
}

// Finished trainings advance the tutorial counter while "tutorial" is 1, also in a later run whose
// manager removed itself before its first frame.
TEST_F(TrainingModel, FinishedTrainingsAdvanceTheCounterEvenWithTheManagerGone) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 1}});
    EXPECT_EQ(state().tutorial.present, false);
    for (int round = 1; round <= 2; ++round) {
        hidden_walker();
        start_model();
        model().SakatlikDurumu = 2;
        run_until([&] { return model().teksefer; }, 20);
        EXPECT_EQ(TutorialManager::level(*world), round);
        EXPECT_EQ(state().tutorial.level, round);
        cmd("run 1.1");
    }
}

}  // namespace
}  // namespace station_tests
