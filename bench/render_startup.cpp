// Start-up to the first window frame, as the window app does it (window and GL context, the gym scene on a
// full store, the audio device, one frame drawn and swapped), each run in a fresh child process so that the
// GL driver, the font and the sounds are loaded as at a real start. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.hpp"
#include "app/window_app.hpp"
#include "bench/full_gym_store.hpp"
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

// Phases of one start, in milliseconds: window and context, scene, audio device, first frame, total.
using Phases = std::array<double, 5>;

Phases start_once(const std::string& store) {
    Phases out{};
    const auto t0 = Clock::now();
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    rt::WindowOptions w;
    w.vsync = false;
    auto window = std::make_unique<rt::Window>(w);
    const auto t1 = Clock::now();
    gymfloor::Options options;
    options.store_path = store;
    std::string error;
    auto world = gymfloor::start_game(options, error);
    if (!world) std::_Exit(3);
    const auto t2 = Clock::now();
    world->service<rt::AudioService>().use_sdl_backend(nullptr);
    const auto t3 = Clock::now();
    world->service<rt::UiService>().set_screen_size(glm::vec2(window->size()));
    world->service<rt::RenderService>().attach(*window);
    world->step_frame(1.0 / 60);
    window->swap();
    glFinish();
    const auto t4 = Clock::now();
    out = {ms(t0, t1), ms(t1, t2), ms(t2, t3), ms(t3, t4), ms(t0, t4)};
    return out;
}

void BM_FirstWindowFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run");
    const std::string store = bench_support::full_gym_store("gymfloor-bench-startup.db");
    // As the app: the cache folder holds what an earlier start left; the first start fills it.
    const auto cache = std::filesystem::temp_directory_path() / "gymfloor-bench-startup-cache";
    std::filesystem::remove_all(cache);
    rt::build_cache::set_folder(cache);
    Phases sum{};
    double cold_ms = -1;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) return state.SkipWithError("pipe");
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const Phases p = start_once(store);
            const bool sent = write(fds[1], p.data(), sizeof p) == static_cast<ssize_t>(sizeof p);
            std::_Exit(sent ? 0 : 4);  // no teardown: a start is what is measured
        }
        close(fds[1]);
        Phases p{};
        const bool got = read(fds[0], p.data(), sizeof p) == static_cast<ssize_t>(sizeof p);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!got) return state.SkipWithError("the child start failed");
        if (cold_ms < 0) {
            cold_ms = p[4];
            state.SetIterationTime(p[4] / 1000.0);
            continue;
        }
        for (std::size_t i = 0; i < p.size(); ++i) sum[i] += p[i];
        state.SetIterationTime(p[4] / 1000.0);
    }
    const double n = static_cast<double>(state.iterations() - 1);
    state.counters["cold_cache_first_frame_ms"] = cold_ms;
    state.counters["window_ms"] = sum[0] / n;
    state.counters["scene_ms"] = sum[1] / n;
    state.counters["audio_ms"] = sum[2] / n;
    state.counters["frame_ms"] = sum[3] / n;
    state.counters["first_frame_ms"] = sum[4] / n;
    state.counters["goal_ms_at_most"] = 250;
}
BENCHMARK(BM_FirstWindowFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

// Peak memory of a windowed run (3 s of the full gym drawn at 540 x 960) against the same run headless,
// each in a fresh child: the headless peak is ours (heap, content, caches, code); the rest of the windowed
// peak belongs to the GL driver (its code, its shader compiler, its copies of buffers and textures, the
// rasteriser's threads). Resident pages of the driver's own libraries are counted separately.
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

Peak run_once(const std::string& store, bool windowed) {
    std::unique_ptr<rt::Window> window;
    if (windowed) {
        gymfloor::keep_frame_memory();  // as the window app does
        rt::WindowOptions w;
        w.vsync = false;
        window = std::make_unique<rt::Window>(w);
    }
    gymfloor::Options options;
    options.store_path = store;
    options.headless = !windowed;
    std::string error;
    auto world = gymfloor::start_game(options, error);
    if (!world) std::_Exit(3);
    if (window) {
        world->service<rt::UiService>().set_screen_size(glm::vec2(window->size()));
        world->service<rt::RenderService>().attach(*window);
    }
    for (int i = 0; i < 180; ++i) {
        world->step_frame(1.0 / 60);
        if (window) window->swap();
    }
    return {status_kb("VmHWM:") / 1024.0, driver_library_kb() / 1024.0};
}

Peak in_child(const std::string& store, bool windowed) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Peak p = run_once(store, windowed);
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
    Peak windowed, headless;
    for (auto _ : state) {
        windowed = in_child(store, true);
        headless = in_child(store, false);
    }
    if (windowed.peak_mb <= 0 || headless.peak_mb <= 0) return state.SkipWithError("a child run failed");
    state.counters["windowed_peak_mb"] = windowed.peak_mb;
    state.counters["ours_mb"] = headless.peak_mb;
    state.counters["driver_mb"] = windowed.peak_mb - headless.peak_mb;
    state.counters["driver_library_pages_mb"] = windowed.driver_code_mb;
    state.counters["goal_ours_mb_at_most"] = 40;
}
BENCHMARK(BM_WindowedPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
