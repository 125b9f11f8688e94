// Clips synthesised from recipes: every shipped sound is audible and of its expected length, tones have
// their pitch, timing follows the recipe, and noise is the same in every run.
#include <ostream>

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/audio/audio_service.hpp"
#include "runtime/audio/recipe.hpp"
#include "runtime/audio/synth.hpp"
#include "runtime/content/build_cache.hpp"
#include "runtime/content/resources.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// The tests turn recipes into float samples, either by parsing inline JSON and calling the
// synthesiser or by asking a world's audio service for a shipped clip, and then measure the
// samples. Length is checked by count, loudness by RMS and peak, and pitch by counting sign
// changes. Expected counts and sample positions are worked out from this rate, so changing it
// invalidates literals such as 11025. The build cache is shared by the whole process, so the test
// that gives it a folder also has to undo that.
constexpr int rate = 44100;

// The sum is kept in double so that long clips lose no precision, and an empty vector gives 0
// instead of dividing by zero.
double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// A malformed literal makes the JSON parser throw, which fails the calling test before any
// synthesis.
rt::Recipe parse(const char* json) {
    return rt::parse_recipe(nlohmann::json::parse(json), "sounds/test.json");
}

// Both bounds are inclusive. The music row sets them equal, so its loop has to last 6.4 s, which
// is 282240 samples at 44100.
struct Shipped {
    const char* name;
    // Test output names the case, not the bytes of the row.
    friend void PrintTo(const Shipped& c, std::ostream* os) { *os << c.name; }
    double min_seconds, max_seconds;
};

class ShippedSound : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedSound, IsAudibleWithinFullScaleAndOfItsLength) {
    rt::World world;  // content from the source tree
    const auto clip = world.service<rt::AudioService>().clip(std::string("sounds/") + GetParam().name);
    // A null clip stops the case here, before the lines below dereference it.
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sample_rate, rate);
    EXPECT_GE(clip->duration(), GetParam().min_seconds);
    EXPECT_LE(clip->duration(), GetParam().max_seconds);
    // This averages over the whole clip, so one loud tick in a long silence would not pass even
    // with a high peak.
    EXPECT_GT(rms(clip->samples), 0.02) << "audible";
    float peak = 0;
    for (float v : clip->samples) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.1f);
}

// The lambda names each case after its sound. GoogleTest wants these names unique and made of
// letters, digits and underscores, so a sound with a hyphen in its name would need mapping here.
INSTANTIATE_TEST_SUITE_P(Content, ShippedSound,
                         ::testing::Values(Shipped{"coin", 0.2, 0.6}, Shipped{"purchase", 0.3, 1.0},
                                           Shipped{"cheer", 0.8, 2.0}, Shipped{"drink", 0.3, 1.0},
                                           Shipped{"door", 0.3, 1.0}, Shipped{"click", 0.01, 0.1},
                                           Shipped{"pop", 0.03, 0.2}, Shipped{"whoosh", 0.3, 1.0},
                                           Shipped{"success", 0.6, 1.5}, Shipped{"fail", 0.8, 2.5},
                                           Shipped{"music", 6.4, 6.4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Synthesis, TheMusicLoopJoinsWithoutAClick) {
    rt::World world;
    const auto clip = world.service<rt::AudioService>().clip("sounds/music");
    const auto& s = clip->samples;
    // Integer division gives 88 samples. When the clip loops, its last sample is followed by its
    // first, and a jump between them would be heard, so both ends must be close to zero.
    const long edge = rate / 500;  // 2 ms
    EXPECT_LT(std::abs(s.front()), 0.01f);
    EXPECT_LT(rms({s.end() - edge, s.end()}), 0.01);
}

TEST(Synthesis, LengthFollowsSegmentsTracksAndAnExplicitLength) {
    struct Case {
        const char* json;
        std::size_t samples;
    };
    // In the second row the later entry starts at 0 and the earlier one ends at 0.6 s, so the
    // length is the latest end, 0.6 * 44100 = 26460, not the end of the last entry. In the last
    // row the stated 2 s wins over a segment that ends at 0.1 s.
    const Case cases[] = {
        // Segments follow each other unless placed.
        {R"({"segments": [{"wave": "sine", "freq": 440, "duration": 0.1},
                          {"wave": "sine", "freq": 440, "duration": 0.15}]})",
         11025},
        {R"({"segments": [{"wave": "sine", "freq": 440, "duration": 0.1, "start": 0.5},
                          {"wave": "sine", "freq": 440, "duration": 0.1, "start": 0}]})",
         26460},
        // Four steps of 0.25 s, the last held for two, with a rest: 5 steps.
        {R"({"tracks": [{"wave": "square", "step": 0.25, "gate": 1, "notes": "C4 - E4 G4:2"}]})", 55125},
        {R"({"length": 2, "segments": [{"wave": "noise", "duration": 0.1}]})", 88200},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::synthesise(parse(c.json), rate).size(), c.samples) << c.json;
}

TEST(Synthesis, ATonePlaysAtItsFrequencyAndSilenceWhereNothingSounds) {
    // Zero attack and release keep the first tone at full level for its whole second. The second
    // tone starts at 1.5 s, which leaves half a second of silence between them.
    const auto samples = rt::synthesise(
        parse(R"({"segments": [{"wave": "sine", "freq": 441, "duration": 1, "attack": 0, "release": 0},
                               {"wave": "sine", "note": "A4", "duration": 0.2, "start": 1.5}]})"),
        rate);
    int crossings = 0;
    for (std::size_t i = 1; i < static_cast<std::size_t>(rate); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    // At 441 Hz a cycle takes 100 samples and changes sign twice, giving 882 crossings in the
    // second. The tolerance covers the two ends.
    EXPECT_NEAR(crossings, 2 * 441, 2);
    const std::vector<float> gap(samples.begin() + rate + 100, samples.begin() + rate * 3 / 2 - 100);
    // The comparison is exact, so even a tiny residue in the gap fails. The window stays 100
    // samples clear of both tones.
    EXPECT_EQ(rms(gap), 0.0);
    // Leaving out 1000 samples, about 23 ms, at each end keeps any fade from lowering the measured
    // level.
    EXPECT_GT(rms({samples.begin() + rate * 3 / 2 + 1000, samples.end() - 1000}), 0.3);
}

TEST(Synthesis, AnAttackRisesFromSilenceAndASweepEndsHigher) {
    const auto samples = rt::synthesise(
        parse(
            R"({"segments": [{"wave": "square", "freq": 200, "freq_end": 800, "duration": 1, "attack": 0.5}]})"),
        rate);
    // A window is 2000 samples, about 45 ms, short enough to compare two moments of the
    // half-second attack.
    const auto window_rms = [&](double from) {
        const auto a = static_cast<std::size_t>(from * rate);
        return rms({samples.begin() + static_cast<long>(a), samples.begin() + static_cast<long>(a + 2000)});
    };
    EXPECT_LT(window_rms(0.0), window_rms(0.3));
    // The expected count uses the frequency at the middle of the window. From 0.1 s the middle is
    // 0.15, so 200 * 4^0.15 is about 246 Hz and gives about 49 crossings.
    const auto crossings_in = [&](double from) {
        int n = 0;
        const auto a = static_cast<std::size_t>(from * rate);
        for (std::size_t i = a + 1; i < a + 4410; ++i) n += (samples[i - 1] < 0) != (samples[i] < 0);
        return n;
    };
    // Exponential: the frequency at fraction u is 200 * 4^u; a 0.1 s window sees 0.2 * f crossings.
    for (double from : {0.1, 0.5, 0.85})
        EXPECT_NEAR(crossings_in(from), 0.2 * 200 * std::pow(4.0, from + 0.05), 4) << from;
}

TEST(Synthesis, NoiseIsTheSameInEveryRunAndLoudMixesAreScaledToFit) {
    const char* json = R"({"volume": 3, "segments": [{"wave": "noise", "duration": 0.2, "volume": 2},
                                                     {"wave": "square", "freq": 100, "duration": 0.2, "start": 0}]})";
    const auto a = rt::synthesise(parse(json), rate);
    const auto b = rt::synthesise(parse(json), rate);
    // Equality is exact for each sample, so the noise generator may not carry state from one call
    // to the next.
    EXPECT_EQ(a, b);
    float peak = 0;
    for (float v : a) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 1.0f);
    // Together with the upper bound this shows that the mix is brought down to near full scale and
    // not far below it.
    EXPECT_GT(peak, 0.9f);
}

TEST(Synthesis, NoteNames) {
    // The values are equal temperament from A4 = 440: C4 lies nine semitones lower, 440 *
    // 2^(-9/12) = 261.626. C#4 and Db4 are two spellings of one pitch.
    const std::pair<const char*, double> notes[] = {{"A4", 440.0},    {"A5", 880.0},    {"C4", 261.626},
                                                    {"C#4", 277.183}, {"Db4", 277.183}, {"B3", 246.942},
                                                    {"Bb3", 233.082}};
    for (auto& [name, hz] : notes) {
        auto f = rt::note_frequency(name);
        ASSERT_TRUE(f) << name;
        EXPECT_NEAR(*f, hz, 0.01) << name;
    }
    // Refused are a missing octave, a letter beyond G, lower case, a second digit and a double
    // sharp. The dash is a rest in a track's notes but has no frequency.
    for (const char* bad : {"", "A", "H4", "a4", "A#", "A44", "C##4", "-"})
        EXPECT_FALSE(rt::note_frequency(bad)) << bad;
}

TEST(Synthesis, ClipsAreCachedByPath) {
    rt::World world;
    auto& audio = world.service<rt::AudioService>();
    const auto first = audio.clip("sounds/coin");
    // This compares what the service handed out, not the samples, so a second synthesis with equal
    // content would not satisfy it.
    EXPECT_EQ(audio.clip("sounds/coin"), first);
    EXPECT_EQ(audio.cached_clip_count(), 1u);
    EXPECT_EQ(first->resource, "sounds/coin");
}

TEST(Synthesis, ASoundReadBackFromTheCacheIsTheSameAsAFreshOne) {
    testing_support::TempDir dir;
    // Entries left in memory by earlier tests are dropped first, so the first cached call below
    // cannot be answered from them.
    rt::build_cache::clear_memory();
    rt::build_cache::set_folder(dir.path());
    const char* json = R"({"segments": [{"wave": "noise", "duration": 0.1, "cutoff": 800},
                                         {"wave": "sine", "freq": 300, "freq_end": 600, "duration": 0.2}]})";
    const auto fresh = rt::synthesise(parse(json), rate);
    // Memory and folder start without this sound, so this call has to synthesise it and leaves the
    // file that the next step reads.
    EXPECT_EQ(rt::synthesise_cached(parse(json), rate), fresh);
    rt::build_cache::clear_memory();  // as a later start: only the file is left
    EXPECT_EQ(rt::synthesise_cached(parse(json), rate), fresh);
    EXPECT_NE(rt::synthesise_cached(parse(json), rate / 2), fresh) << "another rate, another key";
    // These settings outlive the test, so later tests would otherwise go on using this test's
    // folder.
    rt::build_cache::set_folder({});
    rt::build_cache::clear_memory();
}

}  // namespace
