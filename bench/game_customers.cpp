// Customers walking in the real gym. A frame with 40 walkers is timed side by side with the bare crowd and
// physics the same 40 agents and the scene's volumes cost in a world of their own (goal: at most 1.3 times);
// the frame with 400 against the frame with 40 (goal: at most 12 times, linear growth); and game seconds per
// wall second with 40 walking at 60 and at 20 frames per second.
//
// The walkers are real customers from the customer resource, dressed already so that the changing room only
// shows their bar, and sent between the queue points, the changing-room and drink-bar places and the hall's
// far end, each to a new point when it arrives. No station is bought, so no arrival takes anyone off the
// floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/automation.hpp"
#include "app/game_setup.hpp"
#include "app/state_dump.hpp"
#include "bench/walkers.hpp"
#include "customers/active_boy_controller.hpp"
#include "customers/turnike_controller.hpp"
#include "frame/contract.hpp"
#include "player/gym_aletleri.hpp"
#include "runtime/core/world.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/nav/nav_walkable.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/station_families.hpp"

namespace {

namespace contract = QelTemplate::contract;

using Clock = std::chrono::steady_clock;

std::string store_file(const char* name) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(path);
    rt::SettingsStore store;
    store.open(path);
    store.set_int("tutorial-sample", 1);
    store.set_int(std::string(contract::keys::tutorial), 1);
    store.set_int(std::string(contract::keys::AlinanDolapSayisi), 0);  // nobody admitted: only our walkers
    return path.string();
}

using bench_support::Walkers;

// Points all over the gym floor, from the scene.
std::vector<glm::vec3> waypoints(rt::World& world) {
    std::vector<glm::vec3> out = bench_support::floor_waypoints(world);
    if (auto* gym = GymAletleri::instance.get())
        for (const std::size_t f : {0u, 2u})  // treadmills and bench presses, at the hall's far sides
            for (auto& st : gym->stations(kStationFamilies[f]))
                if (st && st->child(0)) out.push_back(st->child(0)->position());
    return out;
}

struct Gym {
    std::unique_ptr<rt::World> world;
    Walkers walkers;
};

// The real gym with `n` customers walking, past their first second.
Gym gym_with_walkers(int n, double fps) {
    gymfloor::Options options;
    options.headless = true;
    options.store_path = store_file("gymfloor-bench-customers.db");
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
        c.get_component<ActiveBoyController>()->teksefer3 = true;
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

// The same walking without the game: the gym's floor, its solid colliders and its volumes, and `n` plain
// agents with kinematic capsules, in a world of their own.
struct Bare {
    std::unique_ptr<rt::World> world = std::make_unique<rt::World>();
    Walkers walkers;
};

Bare bare_like(rt::World& gym, const Walkers& real) {
    Bare b;
    rt::World& w = *b.world;
    for (auto* walkable : gym.find_components<rt::NavWalkable>()) {
        rt::Object& o = w.create_object("Floor");
        o.set_position(walkable->object().position());
        o.set_rotation(walkable->object().rotation());
        o.set_local_scale(walkable->object().lossy_scale());
        auto& f = o.add_component<rt::NavWalkable>();
        f.center = walkable->center;
        f.size = walkable->size;
    }
    for (auto* box : gym.find_components<rt::BoxCollider>()) {
        const rt::Object& src = box->object();
        if (src.get_component<rt::Rigidbody>()) continue;  // doors and bodies: not volumes
        rt::Object& o = w.create_object(src.name);
        o.set_position(src.position());
        o.set_rotation(src.rotation());
        o.set_local_scale(src.lossy_scale());
        auto& c = o.add_component<rt::BoxCollider>();
        c.size = box->size;
        c.center = box->center;
        c.is_trigger = box->is_trigger;
    }
    w.step_frame(1.0 / 60);  // the surface is built
    b.walkers.points = real.points;
    for (auto& a : real.agents) {
        rt::Object& o = w.create_object("Walker");
        o.set_position(a->object().position());
        auto& agent = o.add_component<rt::NavAgent>();
        agent.speed = a->speed;
        agent.acceleration = a->acceleration;
        agent.radius = a->radius;
        agent.stopping_distance = a->stopping_distance;
        agent.angular_speed = a->angular_speed;
        auto& capsule = o.add_component<rt::CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        o.add_component<rt::Rigidbody>().is_kinematic = true;
        b.walkers.agents.emplace_back(&agent);
    }
    w.step_frame(1.0 / 60);
    for (auto& a : b.walkers.agents) a->set_destination(real.points[b.walkers.next++ % real.points.size()]);
    return b;
}

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

constexpr int kFrames = 600;

// Frame by frame, alternating: the real gym, then the bare crowd and physics.
void BM_GymFrame40AgainstBareCrowdAndPhysics(benchmark::State& state) {
    Gym gym = gym_with_walkers(40, 60);
    if (!gym.world) return state.SkipWithError("the gym did not start");
    Bare bare = bare_like(*gym.world, gym.walkers);
    double gym_s = 0, bare_s = 0;
    long long frames = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            auto t = Clock::now();
            gym.world->step_frame(1.0 / 60);
            gym.walkers.retarget();
            gym_s += seconds_since(t);
            t = Clock::now();
            bare.world->step_frame(1.0 / 60);
            bare.walkers.retarget();
            bare_s += seconds_since(t);
        }
        frames += kFrames;
    }
    state.counters["gym_us_per_frame"] = gym_s / static_cast<double>(frames) * 1e6;
    state.counters["bare_us_per_frame"] = bare_s / static_cast<double>(frames) * 1e6;
    state.counters["ratio"] = bare_s > 0 ? gym_s / bare_s : 0;
    state.counters["goal_ratio_at_most"] = 1.3;
}
BENCHMARK(BM_GymFrame40AgainstBareCrowdAndPhysics)->Unit(benchmark::kMillisecond)->Iterations(3);

// The gym's frame with 400 walkers against the frame with 40, with the bare crowd and physics of both beside
// them: DetourCrowd's avoidance grows with the density of a crowd in one hall, so the bare ratio tells what
// of the growth is the crowd's own.
void BM_GymFrame400Against40(benchmark::State& state) {
    Gym small = gym_with_walkers(40, 60);
    Gym large = gym_with_walkers(400, 60);
    if (!small.world || !large.world) return state.SkipWithError("the gym did not start");
    Bare bare_small = bare_like(*small.world, small.walkers);
    Bare bare_large = bare_like(*large.world, large.walkers);
    double s[4] = {0, 0, 0, 0};
    long long frames = 0;
    auto timed = [](rt::World& w, Walkers& walkers, double& into) {
        const auto t = Clock::now();
        w.step_frame(1.0 / 60);
        walkers.retarget();
        into += seconds_since(t);
    };
    for (auto _ : state) {
        for (int f = 0; f < kFrames / 2; ++f) {
            timed(*small.world, small.walkers, s[0]);
            timed(*large.world, large.walkers, s[1]);
            timed(*bare_small.world, bare_small.walkers, s[2]);
            timed(*bare_large.world, bare_large.walkers, s[3]);
        }
        frames += kFrames / 2;
    }
    auto us = [&](double v) { return v / static_cast<double>(frames) * 1e6; };
    state.counters["us_per_frame_40"] = us(s[0]);
    state.counters["us_per_frame_400"] = us(s[1]);
    state.counters["ratio"] = s[0] > 0 ? s[1] / s[0] : 0;
    state.counters["goal_ratio_at_most"] = 12;
    state.counters["bare_us_40"] = us(s[2]);
    state.counters["bare_us_400"] = us(s[3]);
    state.counters["bare_ratio"] = s[2] > 0 ? s[3] / s[2] : 0;
}
BENCHMARK(BM_GymFrame400Against40)->Unit(benchmark::kMillisecond)->Iterations(3);

// Game seconds per wall second with 40 walking.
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

void BM_Gym40WalkingHeadless60fps(benchmark::State& state) {
    real_time(state, 60);
}
BENCHMARK(BM_Gym40WalkingHeadless60fps)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Gym40WalkingHeadless20fps(benchmark::State& state) {
    real_time(state, 20);
}
BENCHMARK(BM_Gym40WalkingHeadless20fps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
