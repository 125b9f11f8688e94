#include "app/entry/window_app.hpp"

#include <SDL2/SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <utility>

#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/autoplay_report.hpp"
#include "app/entry/window_start.hpp"
#include "app/replay/frame_clock.hpp"
#include "app/replay/replay_session.hpp"
#include "app/setup/game_setup.hpp"
#include "runtime/audio/audio_service.hpp"
#include "runtime/core/object.hpp"
#include "runtime/platform/sdl_haptics.hpp"
#include "runtime/platform/window.hpp"
#include "runtime/render/bone_poses.hpp"
#include "runtime/render/render_service.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/ui_service.hpp"

namespace gymfloor {

namespace {

int take_screenshot(const Options& options) {
    auto window = open_game_window(options, true);
    if (!window) return 1;
    auto world = start_game_or_report(options);
    if (!world) return 1;
    auto& render = world->service<rt::RenderService>();
    render.draw_each_frame = false;
    render.attach(*window);
    render.set_scene_scale({options.scene_scale});
    rt::enable_pose_evaluation(*world);
    world->service<rt::UiService>().set_screen_size(glm::vec2(options.window_w, options.window_h));
    if (options.autoplay) {
        // The picture of the autoplayer's game at that moment.
        AutoplaySession session(*world);
        const double dt = 1.0 / options.fps;
        for (long long f = std::llround(options.seconds / dt); f > 0; --f) {
            session.before_frame();
            world->step_frame(dt);
        }
    } else if (options.seconds > 0) {
        // Seconds of play: the start button is pressed once the scene has run its first frame, as a player
        // would; --seconds 0 pictures the title screen.
        const double dt = 1.0 / options.fps;
        world->step_frame(dt);
        if (rt::Object* start = world->find("StartButton")) world->service<rt::UiService>().press(*start);
        world->run_for(options.seconds, dt);
    } else {
        world->step_frame(1.0 / options.fps);
    }
    const std::string error = render.render_to_png(options.screenshot, options.window_w, options.window_h);
    render.detach();
    if (!error.empty()) {
        std::cerr << "gymfloor: screenshot: " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << options.screenshot << " (" << options.window_w << "x" << options.window_h << ", "
              << options.seconds << " s of play, " << render.draw_calls() << " draw calls)\n";
    return 0;
}

// A replay played in the window at the pace it was recorded: its own inputs drive the game, the window
// only shows it (and Escape or closing it stops the playback there).
int play_replay(const Options& options) {
    int status = 0;
    auto playback = replay::Playback::start(options, status);
    if (!playback) return status;
    // The window the session was played in, so that the UI is laid out as it was.
    Options sized = options;
    sized.window_w = std::max(16, static_cast<int>(playback->screen_size().x));
    sized.window_h = std::max(16, static_cast<int>(playback->screen_size().y));
    auto window = open_game_window(sized, false);
    if (!window) return 1;
    rt::World& world = playback->world();
    auto& render = world.service<rt::RenderService>();
    render.attach(*window);
    render.set_scene_scale({options.scene_scale});
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 due = SDL_GetPerformanceCounter();
    while (!playback->done() && window->pump_quit_only()) {
        due += static_cast<Uint64>(playback->next_frame_time() * ticks);
        playback->step();
        window->swap();
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < due)
            SDL_Delay(static_cast<Uint32>(static_cast<double>(due - now) / ticks * 1000));
        else
            due = now;  // behind (a slow machine, a debug build): carry on from here, not in a rush
    }
    render.detach();
    return playback->finish();
}

int play(const Options& options) {
    if (!options.replay.empty()) return play_replay(options);
    if (options.autoplay && !report_folder_ready(options)) return 2;
    auto window = open_game_window(options, false);
    if (!window) return 1;
    replay::StoreKeys store_before;
    auto world = start_windowed_game(options, &store_before);
    if (!world) return 1;
    replay::Recorder recorder;
    if (!recorder.begin_if_asked(*world, options, store_before)) return 1;
    // Sound goes to the audio device when there is one; without it the game plays silent.
    if (!world->service<rt::AudioService>().use_sdl_backend())
        std::cerr << "gymfloor: no sound device found; the game plays silent\n";
    // Vibration goes to a device that rumbles when there is one; most desktops have none, and say nothing.
    rt::use_sdl_haptics(*world);
    auto& ui = world->service<rt::UiService>();
    auto& render = world->service<rt::RenderService>();
    render.attach(*window);
    render.set_scene_scale({options.scene_scale});
    window->to_canvas = [&ui](glm::vec2 p) { return ui.screen_to_canvas(p); };
    rt::World* w = world.get();
    window->on_flush = [w] {
        if (auto* store = w->find_service<rt::SettingsStore>()) store->flush();
    };

    // The autoplay demo plays with the same hands as a person: the joystick and taps.
    std::unique_ptr<AutoplaySession> autoplay;
    if (options.autoplay) autoplay = std::make_unique<AutoplaySession>(*world);

    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    replay::FrameClock clock;
    bool title_shown = false;
    while (true) {
        // The UI lays out in window units, as pointer positions arrive.
        ui.set_screen_size(glm::vec2(window->size()));
        if (!window->pump(*world)) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // The display's cadence in whole ticks: a replay writes it once and plays it back exactly.
        const double dt = clock.step(static_cast<double>(now - last) / ticks);
        last = now;
        if (autoplay) {
            if (options.seconds_given && world->time().scene_time() >= options.seconds) break;
            autoplay->before_frame();
        }
        world->step_frame(dt);
        recorder.after_frame(dt);
        window->swap();
        if (!std::exchange(title_shown, true)) finish_start(*world);
    }
    recorder.end();
    render.detach();
    if (autoplay) {
        autoplay->record().finish();
        RunInfo info;
        info.seed = options.seed;
        info.seconds = world->time().scene_time();
        info.fps = 0;
        info.store = options.store_path.empty() ? "a fresh store" : "store " + options.store_path;
        std::cout << summary_text(autoplay->record(), info);
        if (!options.report_dir.empty()) {
            const std::string error = write_report(options.report_dir, autoplay->record(), info);
            if (!error.empty()) {
                std::cerr << "gymfloor: " << error << "\n";
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

void keep_frame_memory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 8 << 20);   // blocks up to 8 MB come from the heap and are reused
    mallopt(M_TRIM_THRESHOLD, 64 << 20);  // the heap's top is returned only past 64 MB free
#endif
}

int run_window(const Options& options) {
    keep_frame_memory();
    return options.screenshot.empty() ? play(options) : take_screenshot(options);
}

}  // namespace gymfloor
