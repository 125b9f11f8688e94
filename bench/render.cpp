// The window frame under whatever GL ES driver runs (llvmpipe under Xvfb), at 540 x 960, all warm (the
// shaders built, the gym running): the full gym (everything bought, its own customers training and coming
// and going after three game-minutes) against a loop that only clears and swaps the same window, and the
// same gym with 50 more customers walking between the gate, the changing room and the drink bar. The
// draw calls are every pass's, the final copy included. Needs a display: run under xvfb-run.
//
// Time is the whole process's CPU time (the driver's rasteriser threads too): on a busy machine the wall
// clock measures the other programs as well, the work done stays the same. Each figure is taken over
// several blocks of frames, each gym block right after a clear-and-swap block, and printed with its range.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "app/setup/game_setup.hpp"
#include "app/entry/window_app.hpp"
#include "bench/full_gym_store.hpp"
#include "bench/goal_line.hpp"
#include "bench/walkers.hpp"
#include "customers/active_boy_controller.hpp"
#include "frame/contract.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/platform/window.hpp"
#include "runtime/render/gl.hpp"
#include "runtime/render/render_service.hpp"
#include "runtime/ui/ui_service.hpp"

namespace {

constexpr int kBlocks = 5;
constexpr int kFramesPerBlock = 30;
constexpr int kWalkers = 50;

struct Session {
    std::unique_ptr<rt::Window> window;
    std::unique_ptr<rt::World> world;
    std::string error;
    bench_support::Walkers walkers;
    int customers() const { return static_cast<int>(world->find_components<ActiveBoyController>().size()); }
    int walking() const {
        return static_cast<int>(
            std::count_if(walkers.agents.begin(), walkers.agents.end(),
                          [](const auto& a) { return a && glm::length(a->velocity()) > 0.2f; }));
    }
};

Session& session() {
    static Session s = [] {
        gymfloor::keep_frame_memory();  // as the window app does
        Session out;
        try {
            rt::WindowOptions w;
            w.vsync = false;
            out.window = std::make_unique<rt::Window>(w);
        } catch (const std::exception& e) {
            out.error = e.what();
            return out;
        }
        gymfloor::Options options;
        options.store_path = bench_support::full_gym_store("gymfloor-bench-render.db");
        out.world = gymfloor::start_game(options, out.error);
        if (!out.world) return out;
        rt::World& world = *out.world;
        auto& ui = world.service<rt::UiService>();
        auto& render = world.service<rt::RenderService>();
        ui.set_screen_size(glm::vec2(out.window->size()));
        render.attach(*out.window);
        world.step_frame(1.0 / 60);
        if (rt::Object* start = world.find("StartButton")) ui.press(*start);
        // Three game-minutes undrawn bring the gym to its steady crowd; then a second drawn warms the driver.
        render.draw_each_frame = false;
        world.run_for(180.0, 1.0 / 60);
        render.draw_each_frame = true;
        for (int i = 0; i < 60; ++i) {
            world.step_frame(1.0 / 60);
            out.window->swap();
        }
        out.walkers.points = bench_support::floor_waypoints(world);
        return out;
    }();
    return s;
}

// CPU time of the whole process in ms.
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of the calling thread in ms: the game and the driver's front end (vertex work, triangle
// set-up and binning), which the frame waits for; the rasteriser threads shade the pixels beside it.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Cost {
    double wall_ms = 0, cpu_ms = 0, main_thread_ms = 0;  // per frame
};

template <class Frame>
Cost per_frame(int frames, Frame&& frame) {
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = process_cpu_ms(), main_thread = thread_cpu_ms();
    for (int i = 0; i < frames; ++i) frame();
    glFinish();
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames,
        (process_cpu_ms() - cpu) / frames, (thread_cpu_ms() - main_thread) / frames};
}

Cost clear_swap(rt::Window& window, int frames) {
    return per_frame(frames, [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        window.swap();
    });
}

Cost gym_frames(Session& s, int frames) {
    return per_frame(frames, [&] {
        s.walkers.retarget();
        s.world->step_frame(1.0 / 60);
        s.window->swap();
    });
}

void add_walkers(Session& s) {
    auto& walkers = s.walkers;
    if (!walkers.agents.empty() || walkers.points.empty()) return;
    rt::World& w = *s.world;
    for (int i = 0; i < kWalkers; ++i) {
        const glm::vec3 from = walkers.points[static_cast<std::size_t>(i) % walkers.points.size()];
        rt::Object& c = w.instantiate(QelTemplate::contract::resources::BoyCustomer, from);
        auto* boy = c.get_component<ActiveBoyController>();
        boy->teksefer3 = true;  // dressed already: the changing room does not take them
        boy->teksefer4 = true;  // no station takes them off the floor
        walkers.agents.emplace_back(c.get_component<rt::NavAgent>());
    }
    w.step_frame(1.0 / 60);
    for (std::size_t i = 0; i < walkers.agents.size(); ++i)
        if (walkers.agents[i])
            walkers.agents[i]->set_destination(walkers.points[(i * 7 + 3) % walkers.points.size()]);
    for (int f = 0; f < 60; ++f) gym_frames(s, 1);
}

struct Blocks {
    std::vector<double> frame_cpu, frame_wall, frame_main_thread, ratio_cpu, ratio_wall;
};

// kBlocks pairs of (clear and swap, gym) blocks; one benchmark iteration is one gym frame.
Blocks measure(benchmark::State& state, Session& s) {
    Blocks b;
    for (auto _ : state) {
        const Cost bare = clear_swap(*s.window, kFramesPerBlock);
        const Cost gym = gym_frames(s, kFramesPerBlock);
        b.frame_cpu.push_back(gym.cpu_ms);
        b.frame_wall.push_back(gym.wall_ms);
        b.frame_main_thread.push_back(gym.main_thread_ms);
        b.ratio_cpu.push_back(gym.cpu_ms / std::max(bare.cpu_ms, 1e-6));
        b.ratio_wall.push_back(gym.wall_ms / std::max(bare.wall_ms, 1e-6));
        state.SetIterationTime(gym.wall_ms / 1000.0);
    }
    const auto stats = s.world->service<rt::RenderService>().stats();
    state.counters["draw_calls"] = stats.draw_calls;
    state.counters["instances"] = stats.instances;
    state.counters["culled"] = stats.culled;
    state.counters["scene_pixels"] = stats.scene_size.x * stats.scene_size.y;
    state.counters["customers"] = s.customers();
    state.counters["walking"] = s.walking();
    state.counters["frame_cpu_ms"] = bench_support::spread_of(b.frame_cpu).median;
    state.counters["frame_wall_ms"] = bench_support::spread_of(b.frame_wall).median;
    state.counters["main_thread_ms"] = bench_support::spread_of(b.frame_main_thread).median;

    return b;
}

double gym_cpu_median = 0;

void BM_FullGymFrame(benchmark::State& state) {
    Session& s = session();
    if (!s.window) return state.SkipWithError(("no display: " + s.error).c_str());
    if (!s.world) return state.SkipWithError(("the gym did not start: " + s.error).c_str());
    const Blocks b = measure(state, s);
    gym_cpu_median = bench_support::spread_of(b.frame_cpu).median;
    const double calls = s.world->service<rt::RenderService>().stats().draw_calls;
    bench_support::print_goal("draw calls per frame, full gym, final copy included (warm)",
                              {calls, calls, calls}, 1, "calls", 100);
    bench_support::print_goal("full gym frame / bare clear+swap at 540x960, CPU (warm)",
                              bench_support::spread_of(b.ratio_cpu), b.ratio_cpu.size(), "x", 4);
    const auto wall = bench_support::spread_of(b.ratio_wall);
    std::printf("      (wall clock: %.2f (%.2f-%.2f) x; full gym frame %.1f ms CPU, %.1f ms wall)\n",
                wall.median, wall.low, wall.high, gym_cpu_median,
                bench_support::spread_of(b.frame_wall).median);
}
BENCHMARK(BM_FullGymFrame)->Unit(benchmark::kMillisecond)->Iterations(kBlocks)->UseManualTime();

// The same full gym with the scene drawn at a share of the window's resolution (the UI at the full one):
// what the pixels cost, for choosing the default. Runs before the walkers are added.
void BM_FullGymFrameAtSceneScale(benchmark::State& state) {
    Session& s = session();
    if (!s.window) return state.SkipWithError(("no display: " + s.error).c_str());
    if (!s.world) return state.SkipWithError(("the gym did not start: " + s.error).c_str());
    auto& render = s.world->service<rt::RenderService>();
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    render.set_scene_scale({scale});
    gym_frames(s, 10);
    const Blocks b = measure(state, s);
    render.set_scene_scale({});
    const auto ratio = bench_support::spread_of(b.ratio_cpu);
    const auto cpu = bench_support::spread_of(b.frame_cpu);
    std::printf(
        "      (scene at %.2f of 540x960: %.1f (%.1f-%.1f) ms CPU a frame, %.1f (%.1f-%.1f) x a bare "
        "clear+swap)\n",
        scale, cpu.median, cpu.low, cpu.high, ratio.median, ratio.low, ratio.high);
}
BENCHMARK(BM_FullGymFrameAtSceneScale)
    ->Arg(71)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kBlocks)
    ->UseManualTime();

void BM_FullGymFrameWith50WalkingCustomers(benchmark::State& state) {
    Session& s = session();
    if (!s.window) return state.SkipWithError(("no display: " + s.error).c_str());
    if (!s.world) return state.SkipWithError(("the gym did not start: " + s.error).c_str());
    if (s.walkers.points.empty()) return state.SkipWithError("the scene has no places to walk between");
    add_walkers(s);
    const Blocks b = measure(state, s);
    if (gym_cpu_median <= 0) return;
    std::vector<double> to_gym;
    for (double cpu : b.frame_cpu) to_gym.push_back(cpu / gym_cpu_median);
    bench_support::print_goal("full gym + 50 walking customers / full gym, CPU (warm)",
                              bench_support::spread_of(to_gym), to_gym.size(), "x", 1.3);
    bench_support::print_goal("full gym + 50 walking customers / bare clear+swap, CPU (warm)",
                              bench_support::spread_of(b.ratio_cpu), b.ratio_cpu.size(), "x", 4);
}
BENCHMARK(BM_FullGymFrameWith50WalkingCustomers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kBlocks)
    ->UseManualTime();

}  // namespace
