// The vibration switch: with it on, a purchase that completes, a drink served, a help tap on a stuck
// trainee and money collected at the desk each give one short pulse, which the state line shows as it
// shows sounds; with it off the same play gives none (and still sounds).
#include <algorithm>
#include <functional>

#include "customers/drink_targets.hpp"
#include "player/biriken_para_script.hpp"
#include "runtime/platform/haptics/haptics_service.hpp"
#include "training_fixture.hpp"

namespace station_tests {
namespace {

class Vibration : public TrainingTest {
  protected:
    struct Heard {
        std::vector<std::string> pulses, sounds;
    };
    Heard since_last() {
        const auto s = state();
        return {s.pulses, s.sounds};
    }
    static bool has(const std::vector<std::string>& v, const std::string& x) {
        return std::find(v.begin(), v.end(), x) != v.end();
    }
};

TEST_F(Vibration, EachServiceAndPurchasePulsesOnlyWithTheSwitchOn) {
    for (int vibration : {1, 0}) {
        SCOPED_TRACE(vibration);
        play({{"tutorial", 1},
              {"alinanBencPressSayisi", 1},
              {"Barmen", 1},
              {"BirikenPara", 2},
              {"Money", 1000},
              {"vibration", vibration}});
        EXPECT_EQ(state().vibration_icon_on, vibration);
        struct Step {
            std::string pulse, sound;
            std::function<void()> act;
        };
        const std::vector<Step> steps{
            {"purchase", "sounds/pop",
             [&] {
                 ASSERT_EQ(cmd("walk BuyDolap 20"), "ok");
                 cmd("stick 0 0");
                 cmd("run 1.5");
             }},
            {"collect", "sounds/coin",
             [&] {
                 ASSERT_EQ(cmd("walk Kasa 20"), "ok");
                 cmd("stick 0 0");
                 cmd("frames 3");
             }},
            {"help", "sounds/cheer",
             [&] {
                 hidden_walker();
                 start_model();
                 ASSERT_EQ(cmd("walk BencPressHadiAlan0 20"), "ok");
                 cmd("stick 0 0");
                 cmd("frames 2");
                 model().isSakatlandimi = true;
                 since_last();
                 tap_help();
             }},
            {"drink", "sounds/drink",
             [&] {
                 // A drinker at the head of the line with its bar nearly full: the bartender serves it.
                 rt::Object& o =
                     world->instantiate(QelTemplate::contract::resources::BoyCustomer,
                                        world->find("DrinkTargets")->position(), glm::quat(1, 0, 0, 0));
                 o.child(0)->set_active(true);
                 o.child(0)->get_component_in_children<rt::ProgressBar>(true)->set_value(0.95f);
                 DrinkTargets::instance->Drinkers.emplace_back(&o);
                 cmd("run 0.5");
             }},
        };
        since_last();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.pulse);
            step.act();
            const Heard heard = since_last();
            EXPECT_TRUE(has(heard.sounds, step.sound)) << "it happened";
            if (vibration) {
                EXPECT_EQ(heard.pulses, std::vector<std::string>{step.pulse});
            } else {
                EXPECT_TRUE(heard.pulses.empty());
            }
        }
        EXPECT_EQ(world->service<rt::HapticsService>().device_name(), "none") << "no device headless";
        stop();
    }
}

// Pressing the switch in the game turns the pulses off and on again.
TEST_F(Vibration, TheSwitchPressedInPlayStopsAndRestartsThePulses) {
    play({{"tutorial", 1}, {"Money", 0}});
    auto collect = [&] {
        birikenParaScript::instance->paraEkle();  // a payment waits on the desk
        EXPECT_EQ(cmd("walk Kasa 20"), "ok");
        cmd("frames 3");
        const auto pulses = state().pulses;
        EXPECT_EQ(cmd("walk Turnstile 20"), "ok");
        return pulses;
    };
    state();
    cmd("press SettingsButton");
    cmd("run 0.5");
    cmd("press VibrationButton");
    cmd("run 0.5");
    EXPECT_EQ(store().get_int("vibration"), 0);
    EXPECT_TRUE(collect().empty());
    cmd("press VibrationButton");
    cmd("run 0.5");
    EXPECT_EQ(collect(), std::vector<std::string>{"collect"});
}

}  // namespace
}  // namespace station_tests
