// What a player hears and sees when acting: button clicks, purchases and refused zones make their sounds
// through the sound manager (silent when sound is off), and a zone entered without the money says so.
#include <algorithm>

#include "customers/drink_targets.hpp"
#include "frame/contract.hpp"
#include "gym_fixture.hpp"
#include "player/buy_controller.hpp"
#include "player/player_controller.hpp"
#include "runtime/audio/audio_service.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/text.hpp"

namespace player_tests {
namespace {

class Feedback : public GymTest {
  protected:
    // The clips played since the last look (the state line's `sounds`).
    std::vector<std::string> sounds() { return state().sounds; }
    static bool has(const std::vector<std::string>& v, const char* clip) {
        return std::find(v.begin(), v.end(), clip) != v.end();
    }
};

TEST_F(Feedback, ButtonsAndPurchasesSoundAndAreMutedWithTheSwitch) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        start({{"tutorial", 1}, {"Money", 1000}, {"sound", sound}});
        cmd("run 0.2");
        sounds();
        const auto cursor = world->service<rt::AudioService>().next_cursor();
        cmd("tap 540 1560");
        EXPECT_TRUE(has(sounds(), "sounds/click")) << "the start button";
        cmd("run 1");
        ASSERT_EQ(cmd("walk BuyDolap 20"), "ok");
        cmd("stick 0 0");
        EXPECT_TRUE(has(sounds(), "sounds/purchase"));
        cmd("run 1");
        EXPECT_TRUE(has(sounds(), "sounds/pop")) << "the locker appears";
        for (const auto& p : world->service<rt::AudioService>().played_since(cursor)) {
            if (sound == 0) {
                EXPECT_EQ(p.volume, 0.0f) << p.clip;
            } else {
                EXPECT_GT(p.volume, 0.0f) << p.clip;
            }
        }
        stop();
    }
}

// Too little money: nothing is bought or taken, the label flashes red and shakes, then rests as before.
TEST_F(Feedback, AZoneTooDearForTheBalanceSaysSoAndSellsNothing) {
    play({{"tutorial", 1}, {"Money", 100}});
    rt::Object* zone = GymAletleri::instance->BUYdolaplar.at(0).get();
    rt::Object& label = *zone->child(0);
    const glm::vec3 rest = label.local_position();
    const rt::Color colour = label.get_component<rt::Text3D>()->color;
    sounds();
    ASSERT_EQ(cmd("walk BuyDolap 20"), "ok");
    cmd("stick 0 0");
    cmd("frames 3");
    EXPECT_TRUE(has(sounds(), "sounds/fail"));
    EXPECT_NE(label.get_component<rt::Text3D>()->color, colour) << "the label flashes";
    EXPECT_NE(label.local_position(), rest) << "the label shakes";
    cmd("run 2");
    EXPECT_EQ(money(), 100);
    EXPECT_EQ(store().get_int("AlinanDolapSayisi"), 0);
    EXPECT_TRUE(shown(zone));
    EXPECT_EQ(label.local_position(), rest);
    EXPECT_EQ(label.get_component<rt::Text3D>()->color, colour);
    EXPECT_EQ(label.get_component<rt::Text3D>()->text, "150");
}

// Every zone's label names what it sells beside the price; the second hall's zones show a lock until the
// hall is bought, then their price.
TEST_F(Feedback, LabelsNameTheItemAndHallZonesShowALockUntilTheHallIsBought) {
    play({{"tutorial", 1}, {"Money", 5000}});
    auto words = [](rt::Object* zone) {
        auto text = [&](const char* child) {
            rt::Object* o = zone->find(child);
            return o ? o->get_component<rt::Text3D>()->text : std::string("(none)");
        };
        return text("PriceLabel") + " " + text("ItemLabel");
    };
    const int locker = GymAletleri::instance->BUYdolaplar.at(0)->get_component<buyController>()->price;
    EXPECT_EQ(words(GymAletleri::instance->BUYdolaplar.at(0).get()), std::to_string(locker) + " LOCKER");
    EXPECT_EQ(words(zone("bike", 0)), "LOCKED BIKE");
    EXPECT_EQ(words(zone("dumbbell", 0)), "LOCKED DUMBBELLS");
    const int bike = zone("bike", 0)->get_component<buyController>()->price;
    ASSERT_EQ(cmd("walk BuySalon 30"), "ok");
    cmd("stick 0 0");
    cmd("frames 2");
    EXPECT_EQ(words(zone("bike", 0)), std::to_string(bike) + " BIKE") << "the hall is paid for";
}

// A drink served (by the bartender here) and a help tap on a stuck trainee's bar each make their sound.
TEST_F(Feedback, ADrinkServedAndAHelpTapSound) {
    play({{"tutorial", 1}, {"Barmen", 1}, {"Money", 0}});
    rt::Object& o = world->instantiate(QelTemplate::contract::resources::BoyCustomer,
                                       world->find("DrinkTargets")->position(), glm::quat(1, 0, 0, 0));
    o.child(0)->set_active(true);
    rt::ProgressBar& bar = *o.child(0)->get_component_in_children<rt::ProgressBar>(true);
    bar.set_value(0.95f);
    DrinkTargets::instance->Drinkers.emplace_back(&o);
    sounds();
    cmd("run 0.5");
    EXPECT_EQ(money(), 50);
    EXPECT_TRUE(has(sounds(), "sounds/drink"));

    auto& player = *world->find("Player")->get_component<PlayerController>();
    bar.set_value(0.3f);
    player.CurrentHadiSlider = rt::Ref<rt::Object>(&bar.object());
    player.HadiHadi();
    EXPECT_NEAR(bar.value(), 0.5f, 1e-5f);
    EXPECT_TRUE(has(sounds(), "sounds/cheer"));
}

}  // namespace
}  // namespace player_tests
