// Start-up to the first window frame, as the window app does it (window and GL context, the gym scene on a
// full store with its navigation surface left to build, the audio device, the title frame drawn and
// swapped; then the surface and the scene's pipelines, and the next frame), each run in a fresh child
// process so that the GL driver, the font and the sounds are loaded as at a real start. The clock starts
// as the child opens the window: the program's own loading before main() is not in it. "Cold" is a first
// start on a fresh account: the game's cache folder and the GL driver's shader cache both empty; "warm" is a
// start after one, both caches kept. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/entry/window_app.hpp"
#include "app/entry/window_start.hpp"
#include "app/setup/game_setup.hpp"
#include "bench/full_gym_store.hpp"
#include "bench/goal_line.hpp"
#include "frame/contract.hpp"
#include "runtime/audio/audio_service.hpp"
#include "runtime/content/build_cache.hpp"
#include "runtime/platform/window.hpp"
#include "runtime/render/gl.hpp"
#include "runtime/render/render_service.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/ui_service.hpp"
#include "stations/station_families.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Phases of one start, in milliseconds: window and context, scene, audio device, first frame, total to the
// first frame; then the next frame (the one that builds the scene's shaders, after the title is shown);
// then the first frame's CPU time on the main thread (where the driver compiles the shaders), which a
// busy machine does not stretch as it stretches the wall clock.
using Phases = std::array<double, 7>;

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The window app's own start steps (app/entry/window_start.hpp), in its order.
Phases start_once(const std::string& store) {
    Phases out{};
    const auto t0 = Clock::now();
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    gymfloor::Options options;
    options.store_path = store;
    auto window = gymfloor::open_game_window(options, false);
    if (!window) std::_Exit(3);
    const auto t1 = Clock::now();
    auto world = gymfloor::start_windowed_game(options);
    if (!world) std::_Exit(3);
    const auto t2 = Clock::now();
    world->service<rt::AudioService>().use_sdl_backend(nullptr);
    const auto t3 = Clock::now();
    const double cpu3 = thread_cpu_ms();
    world->service<rt::UiService>().set_screen_size(glm::vec2(window->size()));
    world->service<rt::RenderService>().attach(*window);
    world->step_frame(1.0 / 60);
    window->swap();
    glFinish();
    const auto t4 = Clock::now();
    const double cpu4 = thread_cpu_ms();
    gymfloor::finish_start(*world);
    world->step_frame(1.0 / 60);
    window->swap();
    glFinish();
    const auto t5 = Clock::now();
    out = {ms(t0, t1), ms(t1, t2), ms(t2, t3), ms(t3, t4), ms(t0, t4), ms(t4, t5), cpu4 - cpu3};
    return out;
}

// Both caches of a start: the game's (built content) and the GL driver's (compiled shaders).
void use_caches(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "mesa");
    setenv("MESA_SHADER_CACHE_DIR", (folder / "mesa").c_str(), 1);
    unsetenv("MESA_SHADER_CACHE_DISABLE");
    unsetenv("MESA_GLSL_CACHE_DISABLE");
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    rt::build_cache::set_folder(folder / "gymfloor");
}

// One start in a child process with its caches in `cache_folder`.
bool start_in_child(const std::string& store, const std::filesystem::path& cache_folder, Phases& p) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        use_caches(cache_folder);
        const Phases phases = start_once(store);
        const bool sent = write(fds[1], phases.data(), sizeof phases) == static_cast<ssize_t>(sizeof phases);
        std::_Exit(sent ? 0 : 4);  // no teardown: a start is what is measured
    }
    close(fds[1]);
    const bool got = read(fds[0], p.data(), sizeof p) == static_cast<ssize_t>(sizeof p);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got;
}

// Each iteration: a cold start (both caches emptied first), then a warm one on the caches it filled.
void BM_FirstWindowFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run");
    const std::string store = bench_support::full_gym_store("gymfloor-bench-startup.db");
    const auto cache = std::filesystem::temp_directory_path() / "gymfloor-bench-startup-cache";
    std::vector<Phases> cold, warm;
    for (auto _ : state) {
        std::filesystem::remove_all(cache);
        Phases c{}, w{};
        if (!start_in_child(store, cache, c) || !start_in_child(store, cache, w))
            return state.SkipWithError("the child start failed");
        cold.push_back(c);
        warm.push_back(w);
        state.SetIterationTime(c[4] / 1000.0);
    }
    std::filesystem::remove_all(cache);
    auto column = [](const std::vector<Phases>& runs, std::size_t i) {
        std::vector<double> v;
        for (const Phases& p : runs) v.push_back(p[i]);
        return bench_support::spread_of(v);
    };
    const char* names[] = {"window_ms",      "scene_ms",      "audio_ms",         "frame_ms",
                           "first_frame_ms", "next_frame_ms", "frame_main_cpu_ms"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        state.counters[std::string("cold_") + names[i]] = column(cold, i).median;
        state.counters[std::string("warm_") + names[i]] = column(warm, i).median;
    }
    bench_support::print_goal("first window frame, both caches cold (ms from opening the window)",
                              column(cold, 4), cold.size(), "ms", 250);
    bench_support::print_goal("first window frame, both caches warm (ms from opening the window)",
                              column(warm, 4), warm.size(), "ms", 250);
    const auto next = column(cold, 5);
    const auto title_cpu = column(cold, 6), warm_title_cpu = column(warm, 6);
    std::printf("      (title frame's main-thread CPU: cold %.0f (%.0f-%.0f) ms, warm %.0f (%.0f-%.0f) ms)\n",
                title_cpu.median, title_cpu.low, title_cpu.high, warm_title_cpu.median, warm_title_cpu.low,
                warm_title_cpu.high);
    std::printf(
        "      (cold: window %.0f, scene %.0f, audio %.0f, title frame %.0f ms; the next frame, which "
        "builds the scene's shaders, %.0f (%.0f-%.0f) ms)\n",
        column(cold, 0).median, column(cold, 1).median, column(cold, 2).median, column(cold, 3).median,
        next.median, next.low, next.high);
}
BENCHMARK(BM_FirstWindowFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Peak memory of a windowed run (3 s of the full gym drawn at 540 x 960, caches warm), each run in a fresh
// child. Our share is measured on that windowed process: its peak less the peak of a bare window (the same
// window and GL context, cleared and swapped for as many frames), which is what the driver and SDL cost
// before the game draws anything. What the driver spends on our shaders, buffers and textures counts as
// ours: the game asked for it. The headless peak of the same run is printed beside it.
struct Peak {
    double peak_mb = 0;         // VmHWM
    double driver_code_mb = 0;  // resident pages mapped from the driver's libraries
};

double status_kb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) kb = std::atof(line + n);
    std::fclose(f);
    return kb;
}

double driver_library_kb() {
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return 0;
    char line[512];
    bool driver = false;
    double kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        // A mapping's first line: "start-end perms offset dev inode [path]".
        const std::string text(line);
        const auto space = text.find(' ');
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && text.find('-') < space) {
            const auto slash = text.find('/');
            const std::string path = slash == std::string::npos ? "" : text.substr(slash);
            driver = path.find("dri") != std::string::npos || path.find("LLVM") != std::string::npos ||
                     path.find("libGL") != std::string::npos || path.find("gallium") != std::string::npos ||
                     path.find("libglapi") != std::string::npos;
        }
        if (driver && std::strncmp(line, "Rss:", 4) == 0) kb += std::atof(line + 4);
    }
    std::fclose(f);
    return kb;
}

enum class Run { Game, BareWindow, Headless };

Peak run_once(const std::string& store, Run run) {
    constexpr int frames = 180;
    std::unique_ptr<rt::Window> window;
    if (run != Run::Headless) {
        gymfloor::keep_frame_memory();  // as the window app does
        rt::WindowOptions w;
        w.vsync = false;
        window = std::make_unique<rt::Window>(w);
    }
    if (run == Run::BareWindow) {
        for (int i = 0; i < frames; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0.5f, 0.7f, 0.9f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            window->swap();
        }
        glFinish();
        return {status_kb("VmHWM:") / 1024.0, driver_library_kb() / 1024.0};
    }
    gymfloor::Options options;
    options.store_path = store;
    options.headless = run == Run::Headless;
    std::string error;
    // The window app's start (the title first), or the headless one.
    auto world = window ? gymfloor::start_windowed_game(options) : gymfloor::start_game(options, error);
    if (!world) std::_Exit(3);
    if (window) {
        world->service<rt::UiService>().set_screen_size(glm::vec2(window->size()));
        world->service<rt::RenderService>().attach(*window);
    }
    for (int i = 0; i < frames; ++i) {
        world->step_frame(1.0 / 60);
        if (window) window->swap();
        if (window && i == 0) gymfloor::finish_start(*world);
    }
    return {status_kb("VmHWM:") / 1024.0, driver_library_kb() / 1024.0};
}

Peak in_child(const std::string& store, Run run) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Peak p = run_once(store, run);
        const bool sent = write(fds[1], &p, sizeof p) == static_cast<ssize_t>(sizeof p);
        std::_Exit(sent ? 0 : 4);
    }
    close(fds[1]);
    Peak p{};
    if (read(fds[0], &p, sizeof p) != static_cast<ssize_t>(sizeof p)) p = {};
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return p;
}

void BM_WindowedPeakMemory(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run");
    const std::string store = bench_support::full_gym_store("gymfloor-bench-startup.db");
    std::vector<double> windowed, bare, ours, headless;
    double driver_pages = 0;
    for (auto _ : state) {
        const Peak game = in_child(store, Run::Game), empty = in_child(store, Run::BareWindow),
                   alone = in_child(store, Run::Headless);
        if (game.peak_mb <= 0 || empty.peak_mb <= 0 || alone.peak_mb <= 0)
            return state.SkipWithError("a child run failed");
        windowed.push_back(game.peak_mb);
        bare.push_back(empty.peak_mb);
        ours.push_back(game.peak_mb - empty.peak_mb);
        headless.push_back(alone.peak_mb);
        driver_pages = game.driver_code_mb;
    }
    using bench_support::spread_of;
    state.counters["windowed_peak_mb"] = spread_of(windowed).median;
    state.counters["bare_window_peak_mb"] = spread_of(bare).median;
    state.counters["ours_mb"] = spread_of(ours).median;
    state.counters["headless_peak_mb"] = spread_of(headless).median;
    state.counters["driver_library_pages_mb"] = driver_pages;
    bench_support::print_goal("our share of the windowed peak: game window less a bare window (warm)",
                              spread_of(ours), ours.size(), "MB", 40);
    bench_support::print_goal("headless peak of the same run (warm)", spread_of(headless), headless.size(),
                              "MB", 30);
    const auto w = spread_of(windowed), b = spread_of(bare);
    std::printf("      (windowed game peak %.1f (%.1f-%.1f) MB, bare window %.1f (%.1f-%.1f) MB)\n", w.median,
                w.low, w.high, b.median, b.low, b.high);
}
BENCHMARK(BM_WindowedPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
