// The settings control and the sound manager: folding, the cog's full turns, the switches' stored values
// and icons, and playing by name.
#include <cmath>

#include <gtest/gtest.h>

#include "frame/data_manager.hpp"
#include "frame/settings_panel.hpp"
#include "frame/sound_manager.hpp"
#include "frame_fixture.hpp"
#include "runtime/audio/audio_source.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"

namespace {

using namespace QelTemplate;

// Checks the settings control by calling its press handlers directly and stepping frames until the
// folding has run. The folding tests read position, scale and alpha of the two switches at rest
// and on the way, and the cog's angle wrapped to half a turn either side. The switch tests run no
// frames in between: a press has to change the stored value, the icon and, for sound, the volumes
// of the sources that the sound manager holds.
class Settings : public frame_tests::FrameScene {
  protected:
    void SetUp() override {
        load_frame_scene();
        frames(1);
        panel = world->find_component<SettingsPanel>();
        ASSERT_NE(panel, nullptr);
    }
    rt::RectTransform& sound() { return *panel->soundButton; }
    rt::RectTransform& vibration() { return *panel->vibrationButton; }
    // Degrees in [-180, 180].
    float cog_rotation() { return std::remainder(panel->settingsIcon->rotation(), 360.0f); }
    SettingsPanel* panel = nullptr;
};

TEST_F(Settings, StartsFoldedOntoTheSettingsButtonWithTransparentIcons) {
    const glm::vec2 button = panel->settingsButton->anchored_position;
    EXPECT_EQ(sound().anchored_position, button);
    EXPECT_EQ(vibration().anchored_position, button);
    EXPECT_EQ(sound().scale(), glm::vec3(0.0f));
    EXPECT_EQ(vibration().scale(), glm::vec3(0.0f));
    // Both icons take the sound icon's colour, fully transparent.
    const rt::Color c = rt::Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0};
    EXPECT_EQ(panel->soundImg->color, c);
    EXPECT_EQ(panel->vibrationImg->color, c);
    EXPECT_EQ(panel->soundImg->sprite, "speaker");
    EXPECT_EQ(panel->vibrationImg->sprite, "vibration");
    EXPECT_FALSE(panel->open());
}

TEST_F(Settings, FoldsOutToTheScenePositionsAndBackIn) {
    panel->OnPressSettingsButton();
    EXPECT_TRUE(panel->open());
    frames(20);
    EXPECT_EQ(sound().anchored_position, glm::vec2(400, 600));
    EXPECT_EQ(vibration().anchored_position, glm::vec2(400, 450));
    EXPECT_NEAR(sound().scale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(panel->soundImg->alpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(panel->vibrationImg->alpha(), 1.0f, 1e-4f);

    panel->OnPressSettingsButton();
    EXPECT_FALSE(panel->open());
    frames(20);
    // Half their own height below the centre line.
    EXPECT_NEAR(sound().anchored_position.y, -60.0f, 1e-3f);
    EXPECT_NEAR(vibration().anchored_position.y, -40.0f, 1e-3f);
    EXPECT_NEAR(sound().anchored_position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(sound().scale().x, 0.0f, 1e-4f);
    EXPECT_NEAR(panel->soundImg->alpha(), 0.0f, 1e-4f);
    expect_no_errors();
}

TEST_F(Settings, TheCogTurnsAFullTurnEachWay) {
    // 5 frames into 0.3 s the out-quad ease has turned 48 % of the turn: about 172 degrees.
    panel->OnPressSettingsButton();
    // The sample must fall before half a turn, because cog_rotation() wraps there: one frame later
    // the cog stands at -200 degrees, which would read as 160 and look like the other direction.
    frames(5);  // 0.083 s
    const float out = cog_rotation();
    frames(20);
    const float out_end = cog_rotation();
    panel->OnPressSettingsButton();
    frames(5);
    const float in = cog_rotation();
    frames(20);
    EXPECT_LT(out, -90.0f);  // negative direction, well under way
    EXPECT_GT(out, -180.0f);
    EXPECT_GT(in, 90.0f);  // positive direction
    EXPECT_LT(in, 180.0f);
    // A full turn reads as 0, just like no turn at all, so the samples taken on the way are what
    // prove the movement and its direction.
    EXPECT_NEAR(out_end, 0.0f, 1e-2f);
    EXPECT_NEAR(cog_rotation(), 0.0f, 1e-2f);
}

TEST_F(Settings, TwoPressesInOneFrameSendTheSwitchesOutThenFoldThemIn) {
    panel->OnPressSettingsButton();
    panel->OnPressSettingsButton();
    // The first fold-out ran its steps at once when the second press killed it with completion: the
    // switches are on their way out, then the later fold-in stands.
    frames(1);
    // The fold-in ends at y = -60, so a positive y one frame after both presses means the switches
    // are still out, away from that end.
    EXPECT_GT(sound().anchored_position.y, 0.0f);
    frames(25);
    EXPECT_FALSE(panel->open());
    EXPECT_NEAR(sound().scale().x, 0.0f, 1e-4f);
    EXPECT_NEAR(sound().anchored_position.y, -60.0f, 1e-3f);
    EXPECT_NEAR(panel->soundImg->alpha(), 0.0f, 1e-4f);
}

TEST_F(Settings, TheSwitchesStoreAtOnceAndShowTheirSprites) {
    SoundManager& sounds = *SoundManager::instance;
    auto volumes = [&] {
        std::vector<float> v;
        for (auto& s : sounds.sounds) v.push_back(s.source->volume);
        return v;
    };
    EXPECT_EQ(volumes(), (std::vector<float>{0.8f, 0.5f, 0.3f}));
    panel->OnPressSoundButton();
    // The fallback of -1 tells a stored 0 from a missing key. No frame runs between press and
    // check, so the value, the icon and the volumes have to change within the call.
    EXPECT_EQ(store().get_int("sound", -1), 0);
    EXPECT_EQ(panel->soundImg->sprite, "speaker_off");
    EXPECT_EQ(volumes(), (std::vector<float>{0, 0, 0}));
    panel->OnPressSoundButton();
    EXPECT_EQ(store().get_int("sound", -1), 1);
    EXPECT_EQ(panel->soundImg->sprite, "speaker");
    // Muting sets the sources to 0, yet the configured volumes come back, so they must be kept
    // apart from the sources' current volume.
    EXPECT_EQ(volumes(), (std::vector<float>{0.8f, 0.5f, 0.3f}));

    panel->OnPressVibrationButton();
    EXPECT_EQ(store().get_int("vibration", -1), 0);
    EXPECT_EQ(panel->vibrationImg->sprite, "vibration_off");
    EXPECT_FALSE(DataManager::instance->vibration);
    EXPECT_EQ(volumes(), (std::vector<float>{0.8f, 0.5f, 0.3f}));
    EXPECT_EQ(panel->soundImg->sprite, "speaker");
}

TEST_F(Settings, TheSoundManagerBuildsOneSourcePerEntryAndPlaysTheFirstByExactName) {
    SoundManager& sounds = *SoundManager::instance;
    ASSERT_EQ(sounds.object().get_components<rt::AudioSource>().size(), 3u);
    EXPECT_EQ(sounds.sounds[1].source->pitch, 1.2f);
    EXPECT_EQ(sounds.sounds[1].source->clip, "sounds/beep");
    sounds.Play("coin");
    EXPECT_EQ(sounds.sounds[0].source->play_count(), 1);
    EXPECT_EQ(sounds.sounds[2].source->play_count(), 0);
    // Names match by case, so neither of these calls plays a source. The total stays at the one
    // play from "coin", and an unknown name logs no error.
    sounds.Play("Coin");
    sounds.Play("nothing");
    int total = 0;
    for (auto& s : sounds.sounds) total += s.source->play_count();
    EXPECT_EQ(total, 1);
    expect_no_errors();
}

TEST_F(Settings, AStoredMuteIsAppliedWhenTheSourcesAreBuilt) {
    new_app();
    // Stored before the load, as the sources take the mute while they are built; no switch is
    // pressed here. The panel is looked up anew below, since the member still holds the one SetUp
    // found.
    store().set_int("sound", 0);
    load_frame_scene();
    frames(1);
    for (auto& s : SoundManager::instance->sounds) EXPECT_EQ(s.source->volume, 0.0f);
    EXPECT_EQ(world->find_component<SettingsPanel>()->soundImg->sprite, "speaker_off");
}

}  // namespace
