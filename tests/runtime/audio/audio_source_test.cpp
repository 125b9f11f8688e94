// Audio sources in a world: plays recorded headless with clip, volume, pitch, time and object; play on
// enable; voices that end with game time; volume and mute reaching a playing voice; clip errors at load.
#include <gtest/gtest.h>

#include "runtime/audio/audio_registration.hpp"
#include "runtime/audio/audio_service.hpp"
#include "runtime/audio/audio_source.hpp"
#include "runtime/reflect/values.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// 0.5 s of tone.
constexpr const char* half_second = R"({"segments": [{"wave": "sine", "freq": 440, "duration": 0.5}]})";

// Gives a test a world that knows the audio types, a build with the single scene "main" and the
// sounds/Beep recipe. The recipe has to exist before load is called, because a scene naming an
// absent clip fails to load.
class AudioSources : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        rt::register_audio_types(rt::registry());
        world->set_build_scenes({"main"});
        write_content("sounds/Beep", half_second);
    }
    rt::AudioService& audio() { return world->service<rt::AudioService>(); }
    // The fields text is pasted after a comma as raw JSON members, so it must hold at least one.
    // The search includes inactive objects, otherwise a Speaker loaded with active set to false
    // would not be found.
    rt::AudioSource& load(const std::string& fields, bool active = true) {
        write_content("scenes/main", std::string(R"({"objects": [{"name": "Speaker", "active": )") +
                                         (active ? "true" : "false") +
                                         R"(, "components": [{"type": "AudioSource", )" + fields + "}]}]}");
        world->load_scene(0);
        return *world->find_all("Speaker", true).at(0)->get_component<rt::AudioSource>();
    }
};

TEST_F(AudioSources, PlaysAreRecordedWithClipVolumePitchTimeAndObject) {
    auto& s = load(R"("clip": "sounds/Beep", "volume": 0.4, "pitch": 1.5)");
    EXPECT_FALSE(s.is_playing());
    EXPECT_TRUE(audio().take_played().empty()) << "nothing plays unless asked";
    frames(3);
    // Taken with no frame between it and the play, so the recorded time can be compared exactly.
    const double at = world->time().time;
    s.play();
    EXPECT_TRUE(s.is_playing());

    const auto played = audio().take_played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "sounds/Beep");
    EXPECT_EQ(played[0].object, "Speaker");
    EXPECT_FLOAT_EQ(played[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.5f);
    EXPECT_FALSE(played[0].loop);
    EXPECT_DOUBLE_EQ(played[0].time, at);
    EXPECT_TRUE(audio().take_played().empty()) << "each play is taken once";

    // The cursor marks the end of the record so far. Two more plays give 2 entries after it, while
    // reading from 0 gives 3, so the play removed by take_played above is still visible to cursor
    // readers.
    const auto cursor = audio().next_cursor();
    s.play();
    s.play();
    EXPECT_EQ(audio().played_since(cursor).size(), 2u);
    EXPECT_EQ(audio().played_since(0).size(), 3u) << "a cursor reads without taking";
    EXPECT_EQ(s.play_count(), 3);
    expect_no_errors();
}

// At pitch 2 the 0.5 s clip lasts 0.25 s. Twelve frames of 0.02 s reach 0.24 s, and two more reach
// 0.28 s, past the end.
TEST_F(AudioSources, AVoiceEndsWhenGameTimeHasCoveredItsClipAtItsPitch) {
    auto& s = load(R"("clip": "sounds/Beep", "pitch": 2)");
    s.play();
    frames(12, 0.02);  // 0.24 s: the clip lasts 0.25 s at double speed
    EXPECT_TRUE(s.is_playing());
    frames(2, 0.02);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSources, LoopingSourcesPlayUntilStopped) {
    auto& s = load(R"("clip": "sounds/Beep", "loop": true)");
    s.play();
    // 6 s of game time, twelve lengths of the clip.
    frames(120, 0.05);
    EXPECT_TRUE(s.is_playing());
    s.stop();
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(audio().take_played().size(), 1u) << "a loop is one play";
}

// Walks one source through inactive, active, inactive and active again, then disables the
// component alone. The record is emptied along the way, so each check sees just the plays since
// the last one.
TEST_F(AudioSources, PlayOnAwakeStartsAtEachActivationAndDeactivationStops) {
    auto& s = load(R"("clip": "sounds/Beep", "loop": true, "play_on_awake": true)", false);
    EXPECT_FALSE(s.is_playing()) << "an inactive object plays nothing";
    EXPECT_TRUE(audio().take_played().empty());

    s.object().set_active(true);
    EXPECT_TRUE(s.is_playing());
    EXPECT_EQ(audio().take_played().size(), 1u);
    s.object().set_active(false);
    EXPECT_FALSE(s.is_playing());
    s.play();
    EXPECT_TRUE(audio().take_played().empty()) << "an inactive source does not play";
    s.object().set_active(true);
    EXPECT_EQ(audio().take_played().size(), 1u);
    s.set_enabled(false);
    EXPECT_FALSE(s.is_playing());
}

// play_on_awake is looked at when the component is enabled, which happens inside add_component
// while the flag still has its default. Code that adds a source this way has to call play itself.
TEST_F(AudioSources, ASourceAddedAtRunTimePlaysOnceItsClipIsSet) {
    auto& obj = world->create_object("Manager");
    auto& s = obj.add_component<rt::AudioSource>();  // enabled at once, before any field is set
    s.clip = "sounds/Beep";
    s.loop = true;
    s.play_on_awake = true;
    EXPECT_FALSE(s.is_playing()) << "copying the flag afterwards does not start it";
    s.play();
    EXPECT_TRUE(s.is_playing());
}

// Records what reaches the backend.
class SpyBackend : public rt::HeadlessBackend {
  public:
    // Points to a vector owned by the test, which reads it after the backend has been handed to
    // the service.
    std::vector<rt::VoiceParams>* sent;
    explicit SpyBackend(std::vector<rt::VoiceParams>* out) : sent(out) {}
    std::string name() const override { return "spy"; }
    // Notes the parameters and passes them on, so the voice still changes as it would on the plain
    // headless backend.
    void set_params(rt::VoiceId id, rt::VoiceParams p) override {
        sent->push_back(p);
        HeadlessBackend::set_params(id, p);
    }
};

TEST_F(AudioSources, VolumeAndMuteChangesReachAPlayingVoiceWithinTheFrame) {
    std::vector<rt::VoiceParams> sent;
    // Installed before the scene is loaded and played, so the voice starts on the spy.
    audio().set_backend(std::make_unique<SpyBackend>(&sent));
    auto& s = load(R"("clip": "sounds/Beep", "loop": true, "volume": 0.8)");
    s.play();
    frames(1);
    // Starting a voice does not go through set_params, and a frame without changes sends nothing,
    // so later counts measure changes alone.
    EXPECT_TRUE(sent.empty()) << "nothing changed";
    s.volume = 0;  // how the sound switch mutes
    frames(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].volume, 0);
    s.volume = 0.8f;
    frames(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FLOAT_EQ(sent[1].volume, 0.8f);
    // Two fields change within one frame and lead to one update, bringing the count from 2 to 3.
    // Mute is sent as volume 0 while the source keeps its own volume of 0.8.
    s.mute = true;
    s.pitch = 1.2f;
    frames(1);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FLOAT_EQ(sent[2].volume, 0) << "muted";
    EXPECT_FLOAT_EQ(sent[2].pitch, 1.2f);
    s.play();
    EXPECT_FLOAT_EQ(audio().take_played().back().volume, 0) << "a muted play is heard at 0";
    EXPECT_TRUE(s.is_playing()) << "muted sources still play";
}

TEST_F(AudioSources, DestroyingASourceStopsItsVoice) {
    auto& s = load(R"("clip": "sounds/Beep", "loop": true, "play_on_awake": true)");
    ASSERT_TRUE(s.is_playing());
    world->destroy(s.object());
    frames(1);
    EXPECT_TRUE(audio().sources().empty());
    // voice_count belongs to the headless backend and not to the general interface used here,
    // hence the cast and the null check before it is read.
    auto* headless = dynamic_cast<rt::HeadlessBackend*>(&audio().backend());
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(headless->voice_count(), 0u);
}

// File and path point at the scene field that holds the bad name, and the recipe that was looked
// for appears in the message.
TEST_F(AudioSources, AMissingClipIsAContentErrorNamingTheSceneFieldAndTheRecipe) {
    write_content(
        "scenes/main",
        R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": "sounds/Nope"}]}]})");
    try {
        world->load_scene(0);
        FAIL() << "loaded";
    } catch (const rt::ContentError& e) {
        EXPECT_EQ(e.file, "scenes/main.json");
        EXPECT_EQ(e.path, "/objects/0/components/0/clip");
        EXPECT_NE(std::string(e.what()).find("sounds/Nope.json"), std::string::npos) << e.what();
    }
}

// The recipe's own error is carried inside the scene's error: path leads to the clip field, while
// the message holds the file and path within the recipe.
TEST_F(AudioSources, ABadRecipeFailsTheSceneLoadWithBothPlaces) {
    write_content("sounds/Broken", R"({"segments": [{"wave": "sine", "freq": -5}]})");
    try {
        load(R"("clip": "sounds/Broken")");
        FAIL() << "loaded";
    } catch (const rt::ContentError& e) {
        EXPECT_EQ(e.path, "/objects/0/components/0/clip");
        EXPECT_NE(std::string(e.what()).find("sounds/Broken.json: /segments/0/freq"), std::string::npos)
            << e.what();
    }
}

// Assigning clip from code is not checked until play. With no scene field to point at, the error
// takes the recipe as its file and names the object in the message, and the failed play leaves no
// record.
TEST_F(AudioSources, AClipSetByCodeToAMissingRecipeFailsThePlayNamingTheFile) {
    auto& s = load(R"("clip": "sounds/Beep")");
    s.clip = "sounds/Gone";
    try {
        s.play();
        FAIL() << "played";
    } catch (const rt::ContentError& e) {
        EXPECT_EQ(e.file, "sounds/Gone.json");
        EXPECT_NE(std::string(e.what()).find("'Speaker'"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(audio().take_played().empty());
}

TEST_F(AudioSources, LoadingChecksTheRecipeAndTheSamplesAreMadeAtTheFirstPlay) {
    auto& s = load(R"("clip": "sounds/Beep")");
    EXPECT_EQ(audio().cached_clip_count(), 0u) << "nothing synthesised at load";
    s.play();
    EXPECT_EQ(audio().cached_clip_count(), 1u);
    // 0.5 s giving 22050 samples means 44100 samples a second.
    EXPECT_EQ(audio().clip("sounds/Beep")->samples.size(), 22050u);
}

}  // namespace
