// The whole game headless with every purchase made, as a balancing run sees it: game seconds per wall
// second at 20 and at 60 frames per second (the state line's customer tracker on, as the runner has it),
// and the time from an empty world to a loaded gym scene ready for its first frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/automation.hpp"
#include "app/game_setup.hpp"
#include "app/state_dump.hpp"
#include "bench/full_gym_store.hpp"
#include "frame/contract.hpp"
#include "runtime/content/build_cache.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/station_families.hpp"

namespace {

constexpr double kGameSeconds = 120.0;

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

void real_time_factor(benchmark::State& state, double fps, double goal) {
    const std::string store = bench_support::full_gym_store("gymfloor-bench-headless.db");
    double game = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = start_full_gym(store);
        if (!world) return state.SkipWithError("the gym did not start");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        world->run_for(kGameSeconds, 1.0 / fps);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game += kGameSeconds;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
    state.counters["goal_x_at_least"] = goal;
}

void BM_FullGymHeadless20fps(benchmark::State& state) {
    real_time_factor(state, 20, 2000);
}
BENCHMARK(BM_FullGymHeadless20fps)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullGymHeadless60fps(benchmark::State& state) {
    real_time_factor(state, 60, 1000);
}
BENCHMARK(BM_FullGymHeadless60fps)->Unit(benchmark::kMillisecond)->Iterations(5);

// From nothing to the gym scene loaded on a full store and through its first frame: what a test or a
// balancing run waits for. As at a fresh start: the cache in memory is empty and the cache folder holds what
// an earlier start left (the first run, with an empty folder, is reported on its own).
void BM_HeadlessSceneReady(benchmark::State& state) {
    const std::string store = bench_support::full_gym_store("gymfloor-bench-ready.db");
    const auto cache = std::filesystem::temp_directory_path() / "gymfloor-bench-ready-cache";
    std::filesystem::remove_all(cache);
    rt::build_cache::set_folder(cache);
    gymfloor::Options options;
    options.headless = true;
    options.store_path = store;
    double total_ms = 0, cold_ms = -1;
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
            total_ms += ms;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    rt::build_cache::set_folder({});
    state.counters["cold_cache_ready_ms"] = cold_ms;
    state.counters["ready_ms"] = total_ms / static_cast<double>(state.iterations() - 1);
    state.counters["goal_ms_at_most"] = 30;
}
BENCHMARK(BM_HeadlessSceneReady)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
