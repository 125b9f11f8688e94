// A whole game played by the autoplayer from a fresh store, as a balancing run plays it: 45 game-minutes
// at 20 and at 60 frames per second. Reports game seconds per wall second and how the wall time splits
// between the game's frames and the player's looks and steering (the player must not be the bottleneck).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/automation/state_snapshot.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/setup/game_setup.hpp"
#include "bench/goal_report.hpp"

namespace {

constexpr double kGameSeconds = 2700.0;

void whole_game(benchmark::State& state, double fps, double goal_wall_seconds) {
    double wall = 0, game = 0, player = 0;
    std::vector<double> walls;
    int purchases = 0;
    for (auto _ : state) {
        gymfloor::Options options;
        options.headless = true;
        options.autoplay = true;  // a fresh store in memory
        options.seed = 1;
        std::string error;
        auto world = gymfloor::start_game(options, error);
        if (!world) return state.SkipWithError(("the gym did not start: " + error).c_str());
        gymfloor::track_customers(*world);
        gymfloor::AutoplaySession session(*world);
        gymfloor::WallSplit split;
        const auto start = std::chrono::steady_clock::now();
        gymfloor::autoplay_for(*world, session, kGameSeconds, fps, {}, &split);
        walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        wall += walls.back();
        game += split.game;
        player += split.player;
        purchases = static_cast<int>(session.record().purchases().size());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? kGameSeconds * n / wall : 0;
    state.counters["game_frames_s"] = game / n;
    state.counters["player_s"] = player / n;
    state.counters["purchases"] = purchases;
    bench_support::report(
        state, {"autoplay, whole game from a fresh store, " + std::to_string(static_cast<int>(fps)) +
                    " fps, warm after the first",
                " s wall", "wall_s", walls, bench_support::Goal::AtMost, goal_wall_seconds, ""});
}

void BM_AutoplayWholeGame20fps(benchmark::State& state) {
    whole_game(state, 20, 10);
}
BENCHMARK(BM_AutoplayWholeGame20fps)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AutoplayWholeGame60fps(benchmark::State& state) {
    whole_game(state, 60, 30);
}
BENCHMARK(BM_AutoplayWholeGame60fps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
