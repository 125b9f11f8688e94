// The frame in the real gym scene, headless: panels after start, the counter, restart, the sound switch
// and the sample tutorial, driven through the UI as a player (or the automation) would.
#include <algorithm>

#include <gtest/gtest.h>

#include "frame/data_manager.hpp"
#include "frame/end_panel.hpp"
#include "frame/game_manager.hpp"
#include "frame/game_panel.hpp"
#include "frame/main_panel.hpp"
#include "frame/settings_panel.hpp"
#include "frame/sound_manager.hpp"
#include "frame/tutorial_panel.hpp"
#include "frame/tutorial_sample.hpp"
#include "frame/ui_manager.hpp"
#include "frame_fixture.hpp"
#include "runtime/audio/audio_service.hpp"
#include "runtime/audio/audio_source.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"
#include "runtime/ui/ui_service.hpp"

namespace {

using namespace QelTemplate;

// Loads the shipped gym scene from the real content folder and plays it through the UI service, so
// it checks the scene's wiring as well as the code. Saved values go into the store before load(),
// since the managers read them while the scene starts; then the test presses named buttons and
// steps enough frames for the fades to finish. A restart builds a new UI, so the UI manager is
// fetched again from its instance after one.
class GymScene : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        gymfloor::register_all_types();
        world->resources().set_root(std::string(GYMFLOOR_SOURCE_DIR) + "/content");
        world->set_build_scenes({"gym"});
    }
    rt::SettingsStore& store() { return world->service<rt::SettingsStore>(); }
    void load() { world->load_scene(0); }
    void press(const std::string& name) {
        rt::Object* o = world->find(name);
        ASSERT_NE(o, nullptr) << name;
        auto r = world->service<rt::UiService>().press(*o);
        // Shows the service's reason for a refused press. A fatal assert in a helper leaves only
        // the helper, so the test itself goes on to its next line.
        ASSERT_TRUE(r.ok) << name << ": " << r.reason;
    }
    // Looks the panel up on each call, so it stays valid after a restart has replaced the UI.
    const std::string& money_text() { return UIManager::instance->gamePanel->moneyText().text; }
};

struct PanelState {
    bool active;
    float alpha;
    // Compares alpha exactly, which works because the tests look at panels at rest, where a fade
    // has ended on 0 or 1.
    bool operator==(const PanelState&) const = default;
};
// GoogleTest uses this to print a readable state when a comparison fails.
void PrintTo(const PanelState& p, std::ostream* os) {
    *os << (p.active ? "active" : "inactive") << " @" << p.alpha;
}

PanelState state_of(const Panel& p) {
    // The panel's object must carry a FadeGroup, as the result is dereferenced at once.
    return {p.object().active_self(), p.object().get_component<rt::FadeGroup>()->alpha()};
}

TEST_F(GymScene, StartSwapsTheMainPanelForTheGamePanelAndTheCounterCountsUpToTheStoredMoney) {
    store().set_int("tutorial", 1);
    // "Money" is the amount the game panel counts up to. It is a different key from the frame's
    // "money", which the main panel shows and which stays 0 here.
    store().set_int("Money", 250);
    // Marks the sample hint as already closed; otherwise the tutorial panel would be showing and
    // the state check below would fail.
    store().set_int("tutorial-sample", 1);
    load();
    frames(2);
    UIManager& ui = *UIManager::instance;
    EXPECT_EQ(state_of(*ui.mainPanel), (PanelState{true, 1}));
    EXPECT_EQ(state_of(*ui.gamePanel), (PanelState{false, 0}));
    EXPECT_EQ(state_of(*ui.endPanel), (PanelState{false, 0}));
    EXPECT_EQ(state_of(*ui.tutorialPanel), (PanelState{false, 0}));
    EXPECT_EQ(ui.mainPanel->levelText->text, "LEVEL 1");
    EXPECT_EQ(ui.mainPanel->moneyText->text, "0");  // the frame money, not "Money"

    press("StartButton");
    frames(1);
    EXPECT_TRUE(ui.gamePanel->object().active_self());
    EXPECT_TRUE(ui.mainPanel->object().active_self());  // still fading out
    // The counter starts from 0 on the game panel's first frame and reaches 250 within 1 s.
    std::vector<int> shown;
    for (int i = 0; i < 60; ++i) {
        // Read before stepping, so shown[0] is the counter's first frame and shown[30] its 31st.
        shown.push_back(std::stoi(money_text()));
        frames(1);
    }
    EXPECT_EQ(shown.front(), 8);  // 250 × (1 − (1 − 1/60)²): counted from 0 with the default ease
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // With the same ease, 31 of 60 steps give 250 × (1 − (29/60)²), about 191, so the counter is
    // on its way and not yet at the end.
    EXPECT_GT(shown[30], 100);
    EXPECT_LT(shown[30], 250);
    EXPECT_EQ(money_text(), "250");
    EXPECT_EQ(state_of(*ui.mainPanel), (PanelState{false, 0}));
    EXPECT_EQ(state_of(*ui.gamePanel), (PanelState{true, 1}));
    expect_no_errors();
}

TEST_F(GymScene, RestartReloadsTheSceneAndKeepsThePersistentSingletons) {
    store().set_int("tutorial", 1);
    store().set_int("level", 7);
    load();
    frames(2);
    const rt::Ref<GameManager> game = GameManager::instance;
    const rt::Ref<DataManager> data = DataManager::instance;
    const rt::Ref<SoundManager> sound = SoundManager::instance;
    // The reference to the old UI manager must be empty after the restart, because the UI belongs
    // to the scene, while the three managers above outlive it.
    const rt::Ref<UIManager> old_ui = UIManager::instance;
    ASSERT_TRUE(game && data && sound);
    EXPECT_EQ(game->level, 7);
    game->LevelUp();
    EXPECT_EQ(store().get_int("level"), 8);  // at once

    press("StartButton");
    // Lets the game panel finish fading in before its restart button is pressed.
    frames(40);
    press("RestartButton");
    frames(2);
    // The first load and the restart.
    EXPECT_EQ(world->scene_load_count(), 2);
    EXPECT_EQ(GameManager::instance, game);
    EXPECT_EQ(DataManager::instance, data);
    EXPECT_EQ(SoundManager::instance, sound);
    EXPECT_FALSE(old_ui);
    EXPECT_EQ(world->find_components<GameManager>().size(), 1u);
    EXPECT_EQ(world->find_components<DataManager>().size(), 1u);
    EXPECT_EQ(world->find_components<SoundManager>().size(), 1u);
    // One set of sources: the duplicate manager built none.
    EXPECT_EQ(sound->object().get_components<rt::AudioSource>().size(), sound->sounds.size());
    UIManager& ui = *UIManager::instance;
    EXPECT_EQ(state_of(*ui.mainPanel), (PanelState{true, 1}));
    EXPECT_EQ(state_of(*ui.gamePanel), (PanelState{false, 0}));
    EXPECT_EQ(ui.mainPanel->levelText->text, "LEVEL 8");
    expect_no_errors();
}

TEST_F(GymScene, TheSoundSwitchStoresItsValueAndMutesEverySource) {
    store().set_int("tutorial", 1);
    load();
    frames(2);
    SoundManager& sound = *SoundManager::instance;
    ASSERT_FALSE(sound.sounds.empty());
    // Reads the volumes of the live audio sources, while `own` below keeps the volumes set for the
    // sounds. Muting may change only the former, or the second press could not bring them back.
    auto volumes = [&] {
        std::vector<float> v;
        for (auto& s : sound.sounds) v.push_back(s.source->volume);
        return v;
    };
    std::vector<float> own;
    for (auto& s : sound.sounds) own.push_back(s.volume);
    EXPECT_EQ(volumes(), own);
    // This reference stays valid because the scene is not reloaded in this test.
    rt::Image& icon = *world->find_component<SettingsPanel>()->soundImg;

    press("SettingsButton");
    frames(30);
    press("SoundButton");
    // No value was stored, which counts as on, so the first press stores 0. The fallback -1 tells
    // a missing key from a stored 0.
    EXPECT_EQ(store().get_int("sound", -1), 0);
    EXPECT_EQ(volumes(), std::vector<float>(own.size(), 0.0f));
    EXPECT_EQ(icon.sprite, "speaker_off");
    EXPECT_EQ(store().get_int("vibration", -1), -1);  // untouched

    press("SoundButton");
    EXPECT_EQ(store().get_int("sound", -1), 1);
    EXPECT_EQ(volumes(), own);
    EXPECT_EQ(icon.sprite, "speaker");

    // Vibration has its own key, and switching it leaves the sound setting and the volumes as they
    // were.
    press("VibrationButton");
    EXPECT_EQ(store().get_int("vibration", -1), 0);
    EXPECT_EQ(store().get_int("sound", -1), 1);
    EXPECT_EQ(volumes(), own);
    expect_no_errors();
}

TEST_F(GymScene, AStoredSoundOfTwoReadsOffAndTheSwitchThenStoresOne) {
    store().set_int("tutorial", 1);
    store().set_int("sound", 2);
    load();
    frames(2);
    EXPECT_FALSE(DataManager::instance->sound);
    for (auto& s : SoundManager::instance->sounds) EXPECT_EQ(s.source->volume, 0.0f);
    rt::Image& icon = *world->find_component<SettingsPanel>()->soundImg;
    EXPECT_EQ(icon.sprite, "speaker_off");
    press("SettingsButton");
    frames(30);
    // The switch flips the on/off value and not the number: 2 reads as off, so the press turns
    // sound on and stores 1.
    press("SoundButton");
    EXPECT_EQ(store().get_int("sound"), 1);
    EXPECT_EQ(icon.sprite, "speaker");
}

// Sound stored off: the music that starts by itself is silent from its very first sample, not muted a
// frame after it began.
TEST_F(GymScene, AStoredMuteSilencesTheMusicFromItsStart) {
    store().set_int("tutorial", 1);
    // Stored before loading, since the music begins with the scene.
    store().set_int("sound", 0);
    load();
    frames(1);
    // Asks for what has been played since the beginning, so a sound that started at full volume
    // and was muted later would still be in the list.
    const auto played = world->service<rt::AudioService>().played_since(0);
    // Without this, an empty list would pass the loop below without checking anything.
    ASSERT_FALSE(played.empty()) << "the music starts on its own";
    for (const auto& p : played) EXPECT_EQ(p.volume, 0.0f) << p.clip;
    expect_no_errors();
}

// The hint lies over the start button: one tap where the button is drawn both starts and closes the hint.
TEST_F(GymScene, TheSampleTutorialIsShownUntilClosedOnce) {
    // Only the general key is set. The sample has a key of its own, "tutorial-sample", which is
    // still missing, so its hint appears.
    store().set_int("tutorial", 1);
    load();
    frames(1);
    UIManager& ui = *UIManager::instance;
    TutorialPanel& panel = *ui.tutorialPanel;
    EXPECT_TRUE(panel.object().active_self());
    frames(31);
    EXPECT_EQ(state_of(panel), (PanelState{true, 1}));
    EXPECT_EQ(panel.instruction->text, "TAP & HOLD TO CONTROL");

    auto& ui_service = world->service<rt::UiService>();
    // In canvas units with y counted down from the top: the canvas is 1080 by 1920, so the point
    // is (540, 1560).
    const glm::vec2 button = {540.0f, 1920.0f - 360.0f};  // StartButton: 360 above the bottom, centred
    // The hint is on screen at this moment, yet the hit test must find the button beneath it.
    ASSERT_EQ(ui_service.hit_test(button), world->find("StartButton"));
    // A tap at a position goes through the hit test, unlike press, which names its object. The
    // checks below need this one tap to store the key and to open the game panel.
    ASSERT_TRUE(ui_service.tap(button));
    EXPECT_EQ(store().get_int("tutorial-sample"), 1);
    EXPECT_TRUE(ui.gamePanel->object().active_self());
    frames(32);
    EXPECT_EQ(state_of(panel), (PanelState{false, 0}));
    EXPECT_TRUE(world->find_components<TutorialSample>(true).empty());

    world->reload_scene();
    // Longer than the 32 frames in which the hint came up fully after the first load, so a hint
    // that returned would be visible by now.
    frames(40);
    EXPECT_EQ(state_of(*UIManager::instance->tutorialPanel), (PanelState{false, 0}));
    EXPECT_TRUE(world->find_components<TutorialSample>(true).empty());
    expect_no_errors();
}

}  // namespace
