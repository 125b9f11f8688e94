// Cost of one tween update against the number of running tweens; it should grow linearly.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/core/world.hpp"
#include "runtime/tween/tween_service.hpp"

namespace {

// Each object carries an endless yoyo move; every fourth also a scale, so transforms and values mix.
void BM_TweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto world = std::make_unique<rt::World>();
    auto& tweens = world->service<rt::TweenService>();
    int made = 0;
    for (int i = 0; made < count; ++i) {
        rt::Object& o = world->create_object("Tweened");
        tweens.move(o, {float(i % 100), 0, float(i / 100)}, 1.0 + (i % 7) * 0.1)
            .loops(-1, rt::LoopType::Yoyo);
        ++made;
        if (i % 4 == 0 && made < count) {
            tweens.scale(o, 1.5f, 0.5).ease(rt::Ease::OutBack).loops(-1, rt::LoopType::Yoyo);
            ++made;
        }
    }
    for (auto _ : state) tweens.update(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["tweens"] = static_cast<double>(tweens.active_count());
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Value tweens through a getter and a setter (UI alphas and counters).
void BM_ValueTweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto world = std::make_unique<rt::World>();
    auto& tweens = world->service<rt::TweenService>();
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        tweens
            .to(
                nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 2.0)
            .loops(-1, rt::LoopType::Yoyo);
    }
    for (auto _ : state) tweens.update(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ValueTweenUpdate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
