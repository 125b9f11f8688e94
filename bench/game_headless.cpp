// The whole game headless with every purchase made, as a balancing run sees it: game seconds per wall
// second at 20 and at 60 frames per second in the steady state (from 180 game-seconds on, when about 27
// customers are in; the state line's customer tracker on, as the runner has it), and the time from an empty
// world to a loaded gym scene ready for its first frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/automation/automation.hpp"
#include "app/automation/state_snapshot.hpp"
#include "app/setup/game_setup.hpp"
#include "bench/full_gym_store.hpp"
#include "bench/goal_report.hpp"
#include "runtime/content/build_cache.hpp"

namespace {

constexpr double kRampSeconds = 180.0;  // from empty to the steady state, not timed
constexpr double kGameSeconds = 120.0;  // timed

std::unique_ptr<rt::World> start_full_gym(const std::string& store) {
    gymfloor::Options options;
    options.headless = true;
    options.store_path = store;
    std::string error;
    auto world = gymfloor::start_game(options, error);
    if (!world) return nullptr;
    gymfloor::track_customers(*world);
    gymfloor::Automation automation(*world, options);
    automation.execute("run 0.3", 1);
    automation.execute("press StartButton", 2);
    return world;
}

// Warm: every repetition starts a gym of its own and plays it to the steady state before the clock runs; the
// build cache in memory holds what the first start built.
void steady_state(benchmark::State& state, double fps, double goal) {
    std::vector<double> factors;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string store = bench_support::full_gym_store("gymfloor-bench-headless.db");
        auto world = start_full_gym(store);
        if (!world) return state.SkipWithError("the gym did not start");
        world->run_for(kRampSeconds, 1.0 / fps);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        world->run_for(kGameSeconds, 1.0 / fps);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        factors.push_back(wall > 0 ? kGameSeconds / wall : 0);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    const std::string what =
        "headless full gym, steady state, " + std::to_string(static_cast<int>(fps)) + " fps, warm";
    bench_support::report(
        state, {what, "x real time", "x_real_time", factors, bench_support::Goal::AtLeast, goal, ""});
}

void BM_FullGymHeadlessSteady20fpsWarm(benchmark::State& state) {
    steady_state(state, 20, 2500);
}
BENCHMARK(BM_FullGymHeadlessSteady20fpsWarm)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullGymHeadlessSteady60fpsWarm(benchmark::State& state) {
    steady_state(state, 60, 2000);
}
BENCHMARK(BM_FullGymHeadlessSteady60fpsWarm)->Unit(benchmark::kMillisecond)->Iterations(5);

// From nothing to the gym scene loaded on a full store and through its first frame: what a test or a
// balancing run waits for. As at a fresh start: the cache in memory is empty and the cache folder holds what
// an earlier start left (the first run, with an empty folder, is reported on its own as cold).
void BM_HeadlessSceneReady(benchmark::State& state) {
    const std::string store = bench_support::full_gym_store("gymfloor-bench-ready.db");
    const auto cache = std::filesystem::temp_directory_path() / "gymfloor-bench-ready-cache";
    std::filesystem::remove_all(cache);
    rt::build_cache::set_folder(cache);
    gymfloor::Options options;
    options.headless = true;
    options.store_path = store;
    double cold_ms = -1;
    std::vector<double> ready_ms;
    for (auto _ : state) {
        rt::build_cache::clear_memory();
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        auto world = gymfloor::start_game(options, error);
        if (!world) return state.SkipWithError(("the gym did not start: " + error).c_str());
        world->step_frame(1.0 / 60);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (cold_ms < 0)
            cold_ms = ms;
        else
            ready_ms.push_back(ms);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    rt::build_cache::set_folder({});
    state.counters["cold_cache_ready_ms"] = cold_ms;
    bench_support::report(state, {"headless scene ready, cache folder filled, memory cache empty", " ms",
                                  "ready_ms", ready_ms, bench_support::Goal::AtMost, 30, ""});
}
BENCHMARK(BM_HeadlessSceneReady)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
