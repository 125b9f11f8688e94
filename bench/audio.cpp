// Audio costs: synthesising every shipped sound at start, and mixing one device buffer of many voices.
#include <benchmark/benchmark.h>

#include "runtime/audio/audio_service.hpp"
#include "runtime/audio/mixer.hpp"

namespace {

const char* const shipped[] = {"coin", "purchase", "cheer",   "drink", "door", "click",
                               "pop",  "whoosh",   "success", "fail",  "music"};

void BM_SynthesiseShippedSounds(benchmark::State& state) {
    for (auto _ : state) {
        // The world is built and torn down inside the timed loop, so each figure covers that as
        // well as the eleven clips.
        rt::World world;
        auto& audio = world.service<rt::AudioService>();
        for (const char* name : shipped) benchmark::DoNotOptimize(audio.clip(std::string("sounds/") + name));
    }
}

void BM_MixDeviceBuffer(benchmark::State& state) {
    rt::World world;
    auto& audio = world.service<rt::AudioService>();
    rt::Mixer mixer(48000);  // a device rate other than the clips': resampling on
    const auto voices = static_cast<int>(state.range(0));
    // Ids start at 1, and the second setting rises by 0.01 per voice, from 1.0 to 1.15 with 16, so
    // voices sharing one clip still differ.
    for (int i = 0; i < voices; ++i)
        mixer.start(static_cast<rt::VoiceId>(i + 1), audio.clip("sounds/music"),
                    {0.5f, 1.0f + 0.01f * i, true});
    std::vector<float> buffer(1024);
    for (auto _ : state) {
        // Clearing is timed too; it keeps one pass's output out of the next.
        std::fill(buffer.begin(), buffer.end(), 0.0f);
        mixer.mix(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    // Items are buffer floats, 1024 per iteration whether 1 or 16 voices play, so the rate is not
    // per voice.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(buffer.size()));
}

}  // namespace

BENCHMARK(BM_SynthesiseShippedSounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixDeviceBuffer)->Arg(1)->Arg(16);
