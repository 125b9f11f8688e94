// The mixer: volume, pitch by resampling, looping, clamping, and voices handed from one backend to
// another; the SDL backend never takes the game down when there is no device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/audio/audio_service.hpp"
#include "runtime/audio/mixer.hpp"

namespace {

// Mixes small generated clips through rt::Mixer and compares single output samples, then moves
// voices between the backends of rt::AudioService. ramp gives sample i the value i / n, so an
// output value tells which clip position was read, while constant suits tests where position does
// not matter. render moves the voices on by the frames it asks for, so successive calls continue
// where the last stopped. The SDL tests choose a driver through SDL_AUDIODRIVER, which is shared
// by the whole process, so SdlAudio restores it afterwards.
rt::ClipRef ramp(std::size_t n, int rate = 100) {
    auto c = std::make_shared<rt::AudioClip>();
    c->sample_rate = rate;
    for (std::size_t i = 0; i < n; ++i) c->samples.push_back(static_cast<float>(i) / static_cast<float>(n));
    return c;
}

rt::ClipRef constant(float value, std::size_t n, int rate = 100) {
    auto c = std::make_shared<rt::AudioClip>();
    c->sample_rate = rate;
    c->samples.assign(n, value);
    return c;
}

std::vector<float> render(rt::Mixer& m, std::size_t frames) {
    std::vector<float> out(frames, 0.0f);
    m.mix(out.data(), frames);
    return out;
}

// The parameters in braces are volume, pitch and loop. The first two voices give 0.5 * 0.5 + 0.2 *
// 1 = 0.45, and the third lifts the sum to 1.35, which is cut to 1.
TEST(Mixer, VoicesAreSummedAtTheirVolumesAndClamped) {
    rt::Mixer m(100);
    m.start(1, constant(0.5f, 10), {0.5f, 1, false});
    m.start(2, constant(0.2f, 10), {1, 1, false});
    EXPECT_NEAR(render(m, 1)[0], 0.45f, 1e-6);
    m.start(3, constant(0.9f, 10), {1, 1, false});
    EXPECT_FLOAT_EQ(render(m, 1)[0], 1.0f);
}

// At pitch 2, output 4 reads sample 8, or 0.8, and output 5 would need sample 10 of a clip that
// ends at 9. At pitch 0.5, output 1 falls halfway between 0 and 0.1.
TEST(Mixer, PitchResamplesAndAVoiceEndsWithItsClip) {
    rt::Mixer m(100);
    m.start(1, ramp(10), {1, 2, false});
    const auto out = render(m, 8);
    EXPECT_NEAR(out[1], 0.2f, 1e-6) << "double speed skips every other sample";
    EXPECT_NEAR(out[4], 0.8f, 1e-6);
    EXPECT_EQ(out[5], 0.0f) << "ended after 5 output samples";
    EXPECT_FALSE(m.playing(1));

    m.start(2, ramp(10), {1, 0.5f, false});
    const auto slow = render(m, 3);
    EXPECT_NEAR(slow[1], 0.05f, 1e-6) << "half speed interpolates between samples";
}

// A 100 Hz clip moves half a sample per output at 200 Hz: 19 outputs reach position 9.5, and the
// 20th reaches 10, the end.
TEST(Mixer, OutputRateDifferencesAreResampled) {
    rt::Mixer m(200);
    m.start(1, ramp(10, 100), {1, 1, false});
    render(m, 19);
    EXPECT_TRUE(m.playing(1));
    render(m, 1);
    EXPECT_FALSE(m.playing(1)) << "a 0.1 s clip lasts 20 samples at 200 Hz";
}

// Output 12 wraps to sample 2, or 0.2. advance takes seconds and produces no sound: 0.099 s is
// just short of the 0.1 s clip, and another 0.002 s passes its end.
TEST(Mixer, LoopsWrapAndAdvanceKeepsTime) {
    rt::Mixer m(100);
    m.start(1, ramp(10), {1, 1, true});
    const auto out = render(m, 25);
    EXPECT_NEAR(out[12], 0.2f, 1e-6);
    m.advance(100.0);
    EXPECT_TRUE(m.playing(1));
    m.start(2, ramp(10), {1, 1, false});
    m.advance(0.099);
    EXPECT_TRUE(m.playing(2));
    m.advance(0.002);
    EXPECT_FALSE(m.playing(2));
}

TEST(Mixer, ParamsChangeAPlayingVoiceAndStopEndsIt) {
    rt::Mixer m(100);
    m.start(1, constant(0.5f, 100), {1, 1, false});
    // Volume 0 silences the voice without ending it; that takes stop, which also removes it from
    // the count.
    m.set_params(1, {0, 1, false});
    EXPECT_EQ(render(m, 1)[0], 0.0f);
    EXPECT_TRUE(m.playing(1));
    m.stop(1);
    EXPECT_FALSE(m.playing(1));
    EXPECT_EQ(m.voice_count(), 0u);
}

// The id given out before the switch must stay valid after it, since callers hold on to it.
// Looping keeps the voice from ending by itself.
TEST(AudioBackends, SwitchingBackendKeepsPlayingVoices) {
    rt::World world;
    auto& audio = world.service<rt::AudioService>();
    const auto id = audio.start_voice(constant(0.5f, 1000), {1, 1, true});
    audio.set_backend(std::make_unique<rt::HeadlessBackend>());
    EXPECT_TRUE(audio.voice_playing(id));
}

class SdlAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // Copied into a string because a later setenv may invalidate the pointer from getenv.
        if (const char* v = std::getenv("SDL_AUDIODRIVER")) saved_ = v;
    }
    void TearDown() override {
        // A variable that was not set is removed again, not left behind as an empty value.
        if (saved_.empty())
            ::unsetenv("SDL_AUDIODRIVER");
        else
            ::setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    }
    std::string saved_;
};

TEST_F(SdlAudio, NoDeviceLeavesTheHeadlessBackendWithAReason) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    rt::World world;
    auto& audio = world.service<rt::AudioService>();
    // Started before the failing switch, to show that the attempt leaves a playing voice alone.
    const auto id = audio.start_voice(constant(0.5f, 1000), {1, 1, true});
    std::string reason;
    EXPECT_FALSE(audio.use_sdl_backend(&reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(audio.backend_name(), "headless");
    EXPECT_TRUE(audio.voice_playing(id));
    ASSERT_FALSE(world.log().entries().empty());
    EXPECT_NE(world.log().entries().back().text.find(reason), std::string::npos);
}

TEST_F(SdlAudio, TheDeviceBackendPlaysAndHandsVoicesBack) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    rt::World world;
    auto& audio = world.service<rt::AudioService>();
    std::string reason;
    // The driver depends on how SDL was built, so its absence skips the test. TearDown still runs
    // after a skip and restores the variable.
    if (!audio.use_sdl_backend(&reason)) GTEST_SKIP() << "SDL has no dummy audio driver here: " << reason;
    EXPECT_EQ(audio.backend_name(), "sdl");
    // This voice starts on the SDL backend, so the check after the switch covers the way back to
    // headless under the same id.
    const auto id = audio.start_voice(constant(0.5f, 44100, 44100), {1, 1, true});
    EXPECT_TRUE(audio.voice_playing(id));
    audio.use_headless_backend();
    EXPECT_TRUE(audio.voice_playing(id));
}

}  // namespace
