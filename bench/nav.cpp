// Navigation: the build time of a gym-sized surface (40 x 60 m, 100 obstacles), from geometry and from a
// scene of colliders; and the per-frame crowd cost against the number of walking agents, which should grow
// close to linearly (compare the per-agent rate across 25, 100 and 500).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/core/world.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/nav/nav_geometry.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/nav/nav_surface.hpp"
#include "runtime/nav/nav_walkable.hpp"
#include "runtime/physics/collider.hpp"

namespace {

// A hall of machines: `cols` x `rows` cells of 4 x 6 m, each with one machine-sized box turned a little,
// and four outer walls. The gym is 10 x 10 cells: 40 x 60 m with 100 machines.
struct Hall {
    int cols = 10, rows = 10;
    float width() const { return 4.0f * static_cast<float>(cols); }
    float depth() const { return 6.0f * static_cast<float>(rows); }
};

struct Machine {
    glm::vec3 position;
    glm::vec3 size;
    float yaw_degrees;
};

std::vector<Machine> machines(const Hall& hall) {
    std::vector<Machine> out;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> yaw(-30, 30);
    const float w = hall.width(), d = hall.depth();
    for (int row = 0; row < hall.rows; ++row)
        for (int col = 0; col < hall.cols; ++col)
            out.push_back({{-w / 2 + 2 + 4.0f * static_cast<float>(col), 0.5f,
                            -d / 2 + 3 + 6.0f * static_cast<float>(row)},
                           {1.2f, 1.0f, 2.0f},
                           yaw(rng)});
    out.push_back({{0, 1, -d / 2}, {w, 2, 0.3f}, 0});
    out.push_back({{0, 1, d / 2}, {w, 2, 0.3f}, 0});
    out.push_back({{-w / 2, 1, 0}, {0.3f, 2, d}, 0});
    out.push_back({{w / 2, 1, 0}, {0.3f, 2, d}, 0});
    return out;
}

rt::NavGeometry geometry(const Hall& hall) {
    rt::NavGeometry g;
    g.add_floor_box(glm::mat4(1.0f), {0, -0.05f, 0}, {hall.width(), 0.1f, hall.depth()});
    for (const Machine& m : machines(hall)) {
        const glm::mat4 at = glm::rotate(glm::translate(glm::mat4(1.0f), m.position),
                                         glm::radians(m.yaw_degrees), glm::vec3(0, 1, 0));
        g.add_obstacle_box(at, {0, 0, 0}, m.size);
    }
    return g;
}

void BM_SurfaceBuildGym(benchmark::State& state) {
    const rt::NavGeometry g = geometry(Hall{});
    int polygons = 0;
    for (auto _ : state) {
        auto surface = rt::NavSurface::build(g, rt::NavSettings{});
        polygons = surface->polygon_count();
        benchmark::DoNotOptimize(surface);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_SurfaceBuildGym)->Unit(benchmark::kMillisecond);

// The same gym as scene objects: gathering the colliders is part of the cost.
void BM_SceneRebuildGym(benchmark::State& state) {
    rt::World world;
    const Hall gym;
    world.create_object("Floor").add_component<rt::NavWalkable>().size = {gym.width(), 0, gym.depth()};
    for (const Machine& m : machines(gym)) {
        rt::Object& o = world.create_object("Machine");
        o.set_position(m.position);
        o.set_euler_angles({0, m.yaw_degrees, 0});
        o.add_component<rt::BoxCollider>().set_size(m.size);
    }
    auto& nav = world.service<rt::NavService>();
    for (auto _ : state) nav.rebuild();
    state.counters["build_ms"] = nav.last_build_seconds() * 1000.0;
}
BENCHMARK(BM_SceneRebuildGym)->Unit(benchmark::kMillisecond);

// Agents walking between random points of a hall, each given a new goal when it arrives.
void run_crowd(benchmark::State& state, const Hall& hall) {
    const int n = static_cast<int>(state.range(0));
    rt::World world;
    auto& nav = world.service<rt::NavService>();
    nav.rebuild_from(geometry(hall));
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-hall.width() / 2, hall.width() / 2),
        z(-hall.depth() / 2, hall.depth() / 2);
    auto random_point = [&] { return *nav.nearest_point({x(rng), 0, z(rng)}); };
    std::vector<rt::NavAgent*> agents;
    for (int i = 0; i < n; ++i) {
        rt::Object& o = world.create_object("Customer" + std::to_string(i));
        o.set_position(random_point());
        agents.push_back(&o.add_component<rt::NavAgent>());
        agents.back()->set_destination(random_point());
    }
    auto frame = [&] {
        world.step_frame(1.0 / 60.0);
        for (auto* a : agents)
            if (a->reached_destination()) a->set_destination(random_point());
    };
    for (int i = 0; i < 120; ++i) frame();  // paths planned, crowd spread out
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * n);
}

// All in the gym: the crowd gets denser with more agents, so each one has more neighbours to avoid.
void BM_CrowdFrameInGym(benchmark::State& state) {
    run_crowd(state, Hall{});
}
BENCHMARK(BM_CrowdFrameInGym)->Arg(25)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// One agent per machine cell, as in the gym at 100: the hall grows with the crowd, so the cost per agent
// shows how the crowd itself scales.
void BM_CrowdFrameSameDensity(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Hall hall;
    hall.cols = static_cast<int>(std::lround(std::sqrt(n)));
    hall.rows = (n + hall.cols - 1) / hall.cols;
    run_crowd(state, hall);
}
BENCHMARK(BM_CrowdFrameSameDensity)->Arg(25)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
