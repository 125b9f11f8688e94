// Frame time of the gym at 540 x 960 under whatever GL ES driver runs (llvmpipe under Xvfb), against a
// loop that only clears and swaps the same window, and the draw calls per frame, with and without 50
// extra customers. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "app/game_setup.hpp"
#include "app/window_app.hpp"
#include "runtime/platform/window.hpp"
#include "runtime/render/gl.hpp"
#include "runtime/render/render_service.hpp"
#include "runtime/ui/ui_service.hpp"

namespace {

struct Session {
    std::unique_ptr<rt::Window> window;
    std::unique_ptr<rt::World> world;
    std::string error;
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
        options.store_path = (std::filesystem::temp_directory_path() / "gymfloor-bench-render.db").string();
        std::filesystem::remove(options.store_path);
        out.world = gymfloor::start_game(options, out.error);
        if (out.world) {
            out.world->service<rt::UiService>().set_screen_size(glm::vec2(out.window->size()));
            out.world->service<rt::RenderService>().attach(*out.window);
            out.world->run_for(3.0, 1.0 / 60);
        }
        return out;
    }();
    return s;
}

// CPU time of the whole process (the driver's rasteriser threads too), in ms: on a busy machine the wall
// clock measures the other programs as well, the work done stays the same.
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Cost {
    double wall_ms = 0, cpu_ms = 0;
};

Cost clear_swap(rt::Window& window, int frames) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = process_cpu_ms();
    for (int i = 0; i < frames; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        window.swap();
    }
    glFinish();
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames,
        (process_cpu_ms() - cpu) / frames};
}

double clear_swap_ms(rt::Window& window, int frames) {
    return clear_swap(window, frames).wall_ms;
}

void BM_ClearAndSwap(benchmark::State& state) {
    Session& s = session();
    if (!s.window) return state.SkipWithError(("no display: " + s.error).c_str());
    for (auto _ : state) clear_swap_ms(*s.window, 1);
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond);

void gym_frames(benchmark::State& state, int extra_customers) {
    Session& s = session();
    if (!s.window) return state.SkipWithError(("no display: " + s.error).c_str());
    if (!s.world) return state.SkipWithError(("the gym did not start: " + s.error).c_str());
    static int added = 0;
    for (; added < extra_customers; ++added)
        s.world->instantiate("prefabs/BoyCustomer", glm::vec3(static_cast<float>(added % 10) - 4.5f, 0,
                                                              static_cast<float>(added / 10) * 1.5f - 3.0f));
    const Cost baseline = clear_swap(*s.window, 60);
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = process_cpu_ms();
    for (auto _ : state) {
        s.world->step_frame(1.0 / 60);
        s.window->swap();
    }
    glFinish();
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double frame_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / n;
    const double frame_cpu_ms = (process_cpu_ms() - cpu_start) / n;
    static double gym_cpu_ms = 0;
    if (extra_customers == 0) gym_cpu_ms = frame_cpu_ms;
    const auto stats = s.world->service<rt::RenderService>().stats();
    state.counters["draw_calls"] = stats.draw_calls;
    state.counters["instances"] = stats.instances;
    state.counters["clear_swap_ms"] = baseline.wall_ms;
    state.counters["frame_ms"] = frame_ms;
    state.counters["ratio_to_clear_swap"] = baseline.wall_ms > 0 ? frame_ms / baseline.wall_ms : 0;
    state.counters["cpu_ratio_to_clear_swap"] = baseline.cpu_ms > 0 ? frame_cpu_ms / baseline.cpu_ms : 0;
    state.counters["draw_calls_goal_at_most"] = 100;
    if (extra_customers == 0) {
        state.counters["goal_ratio_at_most"] = 5;
    } else if (gym_cpu_ms > 0) {
        state.counters["cpu_ratio_to_gym"] = frame_cpu_ms / gym_cpu_ms;
        state.counters["goal_ratio_to_gym_at_most"] = 1.5;
    }
}

void BM_GymFrame(benchmark::State& state) {
    gym_frames(state, 0);
}
BENCHMARK(BM_GymFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GymFrameWith50Customers(benchmark::State& state) {
    gym_frames(state, 50);
}
BENCHMARK(BM_GymFrameWith50Customers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
