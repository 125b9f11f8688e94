#include "app/entry/autoplay_runner.hpp"

#include <chrono>
#include <iostream>

#include "app/automation/state_snapshot.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/autoplay_report.hpp"
#include "app/replay/replay_session.hpp"
#include "app/setup/game_setup.hpp"
#include "player/biriken_para_script.hpp"
#include "runtime/store/settings_store.hpp"

namespace gymfloor {

int run_autoplay_headless(const Options& options) {
    if (!report_folder_ready(options)) return 2;
    replay::StoreKeys store_before;
    auto world = start_game_or_report(options, &store_before);
    if (!world) return 1;
    track_customers(*world);
    replay::Recorder recorder;
    if (!recorder.begin_if_asked(*world, options, store_before)) return 1;
    AutoplaySession session(*world);
    auto& store = world->service<rt::SettingsStore>();
    const auto wall_start = std::chrono::steady_clock::now();
    int next_minute = 1;
    WallSplit split;
    autoplay_for(
        *world, session, options.seconds, options.fps,
        [&] {
            recorder.after_frame(1.0 / options.fps);
            const double t = world->time().scene_time();
            if (t + 1e-9 >= next_minute * 60.0) {
                const auto& rec = session.record();
                const auto& s = rec.samples();
                std::cerr << "autoplay " << clock(next_minute * 60.0) << "  balance "
                          << store.get_int("Money") << "  desk "
                          << (s.empty() ? 0 : s.back().desk_payments * birikenParaScript::payment)
                          << "  purchases " << rec.purchases().size() << "/" << rec.zones_total()
                          << "  inside " << (s.empty() ? 0 : s.back().inside) << "/"
                          << (s.empty() ? 0 : s.back().capacity) << "  " << session.goal().what << "\n";
                ++next_minute;
            }
        },
        &split);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

    RunInfo info;
    info.seed = options.seed;
    info.seconds = options.seconds;
    info.fps = options.fps;
    info.store = options.store_path.empty() ? "a fresh store" : "store " + options.store_path;
    std::cout << summary_text(session.record(), info) << std::flush;
    int status = 0;
    if (!options.report_dir.empty()) {
        const std::string error = write_report(options.report_dir, session.record(), info);
        if (!error.empty()) {
            std::cerr << "gymfloor: " << error << "\n";
            status = 1;
        } else {
            std::cerr << "autoplay: report written to " << options.report_dir << "\n";
        }
    }
    std::cerr << "autoplay: " << options.seconds << " s of game in " << wall << " s of wall time ("
              << (wall > 0 ? options.seconds / wall : 0) << "x) at " << options.fps << " fps; "
              << session.taps() << " taps, " << session.missed_taps() << " hit nothing\n"
              << "autoplay: wall time in the game's frames " << split.game
              << " s, in the player's looks and steering " << split.player << " s\n";
    if (world->log().error_count() != 0) status = 1;
    return status;
}

}  // namespace gymfloor
