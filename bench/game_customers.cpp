// Customers walking in the full gym (everything bought). A frame with 40 walkers against the bare library
// work inside the same frames: DetourCrowd's update and Box2D's step (goal: the frame at most 1.3 times
// those); the frame with 400 against the frame with 40, each gym stepped warm on its own (goal: at most 12
// times, linear growth); and game seconds per wall second with 40 walking at 60 and at 20 frames per second.
//
// The walkers are real customers from the customer resource, dressed already so that the changing room only
// shows their bar, and sent between the queue points, the changing-room and drink-bar places and the hall's
// far end, each to a new point when it arrives. The turnstile admits nobody, so only they walk; they pass
// every station's volumes on their way, as customers who trained once already (no station takes them in).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/automation/automation.hpp"
#include "app/automation/state_snapshot.hpp"
#include "app/setup/game_setup.hpp"
#include "bench/full_gym_store.hpp"
#include "bench/goal_report.hpp"
#include "bench/walkers.hpp"
#include "customers/active_boy_controller.hpp"
#include "customers/turnike_controller.hpp"
#include "frame/contract.hpp"
#include "player/gym_aletleri.hpp"
#include "runtime/core/world.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/physics/physics_world.hpp"
#include "stations/station_families.hpp"

namespace {

namespace contract = QelTemplate::contract;

using Clock = std::chrono::steady_clock;

using bench_support::Walkers;

// Points all over the gym floor, from the scene.
std::vector<glm::vec3> waypoints(rt::World& world) {
    std::vector<glm::vec3> out = bench_support::floor_waypoints(world);
    if (auto* gym = GymAletleri::instance.get())
        for (const StationFamily& f : kStationFamilies)
            if (!f.second_hall)  // the first hall's stations stand at its far sides
                for (auto& st : gym->stations(f))
                    if (st && st->child(0)) out.push_back(st->child(0)->position());
    return out;
}

struct Gym {
    std::unique_ptr<rt::World> world;
    Walkers walkers;
};

// The full gym with `n` customers walking, past their first two seconds.
Gym gym_with_walkers(int n, double fps) {
    gymfloor::Options options;
    options.headless = true;
    const std::string store_name = "gymfloor-bench-customers-" + std::to_string(n) + ".db";
    options.store_path = bench_support::full_gym_store(store_name.c_str());
    std::string error;
    Gym g;
    g.world = gymfloor::start_game(options, error);
    if (!g.world) return g;
    gymfloor::track_customers(*g.world);
    gymfloor::Automation automation(*g.world, options);
    automation.execute("run 0.3", 1);
    automation.execute("press StartButton", 2);
    rt::World& w = *g.world;
    // Only the walkers made here: the turnstile's own line would stand still and count as walkers.
    if (auto* turnstile = TurnikeController::instance.get()) {
        turnstile->stop_all_routines();
        for (auto& c : turnstile->Bekleyenler)
            if (c) w.destroy(*c);
        turnstile->Bekleyenler.clear();
    }
    g.walkers.points = waypoints(w);
    const glm::vec3 spawn = w.find("CustomerSpawn")->position();
    for (int i = 0; i < n; ++i) {
        const glm::vec3 from = g.walkers.points[static_cast<std::size_t>(i) % g.walkers.points.size()];
        rt::Object& c = w.instantiate(contract::resources::BoyCustomer, i == 0 ? spawn : from);
        auto* controller = c.get_component<ActiveBoyController>();
        controller->teksefer3 = true;
        controller->teksefer4 = true;  // as if trained once already: no station takes it in
        g.walkers.agents.emplace_back(c.get_component<rt::NavAgent>());
    }
    w.step_frame(1.0 / fps);
    for (std::size_t i = 0; i < g.walkers.agents.size(); ++i)
        g.walkers.agents[i]->set_destination(g.walkers.points[(i * 7 + 3) % g.walkers.points.size()]);
    for (int f = 0; f < static_cast<int>(fps * 2); ++f) {
        w.step_frame(1.0 / fps);
        g.walkers.retarget();
    }
    return g;
}

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

constexpr int kFrames = 600;
constexpr int kWarmFrames = 60;
constexpr int kRepetitions = 5;

// Wall time of `frames` frames, with the time the crowd update and the Box2D step took inside them.
struct Timed {
    double frame_s = 0;
    double library_s = 0;
};

Timed run_frames(Gym& gym, int frames) {
    auto& crowd = gym.world->service<rt::NavService>().crowd_clock();
    auto& physics = gym.world->service<rt::PhysicsWorld>().step_clock();
    crowd.set_enabled(true);
    physics.set_enabled(true);
    crowd.reset();
    physics.reset();
    Timed t;
    for (int f = 0; f < frames; ++f) {
        const auto start = Clock::now();
        gym.world->step_frame(1.0 / 60);
        t.frame_s += seconds_since(start);
        gym.walkers.retarget();
    }
    t.library_s = crowd.seconds() + physics.seconds();
    return t;
}

// Warm: each repetition follows frames of the same gym.
void BM_GymFrame40AgainstBareLibrariesWarm(benchmark::State& state) {
    Gym gym = gym_with_walkers(40, 60);
    if (!gym.world) return state.SkipWithError("the gym did not start");
    run_frames(gym, kWarmFrames);
    std::vector<double> ratios, frame_us, library_us;
    for (auto _ : state) {
        const Timed t = run_frames(gym, kFrames);
        ratios.push_back(t.library_s > 0 ? t.frame_s / t.library_s : 0);
        frame_us.push_back(t.frame_s / kFrames * 1e6);
        library_us.push_back(t.library_s / kFrames * 1e6);
    }
    if (gym.walkers.walking() != 40)
        return state.SkipWithError(
            ("walkers left the floor: " + std::to_string(gym.walkers.walking())).c_str());
    state.counters["gym_us_per_frame"] = bench_support::median(frame_us);
    state.counters["bare_us_per_frame"] = bench_support::median(library_us);
    bench_support::report(state, {"full gym frame, 40 walkers, against its crowd update + Box2D step, warm",
                                  "x", "ratio", ratios, bench_support::Goal::AtMost, 1.3,
                                  "goal set when the bare side was the runtime's own wrappers (1.15x then)"});
}
BENCHMARK(BM_GymFrame40AgainstBareLibrariesWarm)->Unit(benchmark::kMillisecond)->Iterations(kRepetitions);

// Each gym is stepped alone, warm (frames of its own before the timed ones), in turns by repetition. The
// ratio of the library time inside the frames of both says what of the growth is the libraries' own.
void BM_GymFrame400Against40Warm(benchmark::State& state) {
    Gym small = gym_with_walkers(40, 60);
    Gym large = gym_with_walkers(400, 60);
    if (!small.world || !large.world) return state.SkipWithError("the gym did not start");
    std::vector<double> ratios, library_ratios, us_40, us_400;
    for (auto _ : state) {
        run_frames(small, kWarmFrames);
        const Timed s = run_frames(small, kFrames);
        run_frames(large, kWarmFrames);
        const Timed l = run_frames(large, kFrames);
        ratios.push_back(s.frame_s > 0 ? l.frame_s / s.frame_s : 0);
        library_ratios.push_back(s.library_s > 0 ? l.library_s / s.library_s : 0);
        us_40.push_back(s.frame_s / kFrames * 1e6);
        us_400.push_back(l.frame_s / kFrames * 1e6);
    }
    if (small.walkers.walking() != 40 || large.walkers.walking() != 400)
        return state.SkipWithError("walkers left the floor");
    state.counters["us_per_frame_40"] = bench_support::median(us_40);
    state.counters["us_per_frame_400"] = bench_support::median(us_400);
    state.counters["library_ratio"] = bench_support::median(library_ratios);
    bench_support::report(
        state,
        {"full gym frame, 400 walkers against 40, both warm", "x", "ratio", ratios,
         bench_support::Goal::AtMost, 12,
         "goal set on worlds stepped alternately, cold (8.4x then); the crowd update + Box2D step alone "
         "grow " +
             bench_support::number(bench_support::median(library_ratios)) + "x here"});
}
BENCHMARK(BM_GymFrame400Against40Warm)->Unit(benchmark::kMillisecond)->Iterations(kRepetitions);

// Game seconds per wall second with 40 walking.
// Warm: the repetitions follow one another in the same gym.
void real_time(benchmark::State& state, double fps) {
    Gym gym = gym_with_walkers(40, fps);
    if (!gym.world) return state.SkipWithError("the gym did not start");
    double game = 0, wall = 0;
    constexpr double seconds = 30;
    for (auto _ : state) {
        const auto t = Clock::now();
        for (int f = 0; f < static_cast<int>(seconds * fps); ++f) {
            gym.world->step_frame(1.0 / fps);
            gym.walkers.retarget();
        }
        wall += seconds_since(t);
        game += seconds;
    }
    state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
}

void BM_Gym40WalkingHeadless60fpsWarm(benchmark::State& state) {
    real_time(state, 60);
}
BENCHMARK(BM_Gym40WalkingHeadless60fpsWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Gym40WalkingHeadless20fpsWarm(benchmark::State& state) {
    real_time(state, 20);
}
BENCHMARK(BM_Gym40WalkingHeadless20fpsWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
