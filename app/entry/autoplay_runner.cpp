/*
 * Runs the automatic player without a window, checks the game's rules along the way and turns the
 * outcome into an exit status. The start keys of the store are taken while the game starts and go
 * to both the recorder and the checked run, so either replay begins from the same store. After the
 * run come the summary, the report if a folder was given, and last the failure text, so a failed
 * run still leaves its report.
 */
#include "app/entry/autoplay_runner.hpp"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>

#include <unistd.h>

#include "app/automation/state_snapshot.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/autoplay_report.hpp"
#include "app/replay/checked_run.hpp"
#include "app/replay/replay_session.hpp"
#include "app/setup/game_setup.hpp"
#include "player/biriken_para_script.hpp"
#include "runtime/store/settings_store.hpp"

namespace gymfloor {

namespace {

// Where a failed run's replay goes: beside the report, else in the temporary folder under a name of this
// process's own, so that runs side by side do not write one file.
std::string failure_replay_path(const Options& options) {
    // The name in a report folder is fixed, so two runs that share the folder also share this
    // path.
    if (!options.report_dir.empty())
        return (std::filesystem::path(options.report_dir) / "failure.replay").string();
    // The error code keeps a missing temporary folder from throwing; the current folder is used
    // instead. Process 4242 with seed 7 gives gymfloor-autoplay-4242-seed7.replay.
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    return ((ec ? std::filesystem::path(".") : temp) / ("gymfloor-autoplay-" + std::to_string(::getpid()) +
                                                        "-seed" + std::to_string(options.seed) + ".replay"))
        .string();
}

// What failed and how to play it back.
void say_failure(const replay::CheckedRun& run, const Options& options) {
    std::cerr << "autoplay: failed at frame " << run.failed_frame() << "\n";
    for (const auto& v : run.violations()) std::cerr << "autoplay: BROKEN " << v.text() << "\n";
    // A replay kept by the checked run comes first, and the full recording stands in when there is
    // none. With neither, the broken rules are still listed but no command is printed.
    const std::string& replay = !run.kept().empty() ? run.kept() : options.record;
    if (replay.empty()) return;
    std::cerr << "autoplay: " << (run.kept().empty() ? "the recording" : "the run up to its failure")
              << " plays back with: gymfloor --replay " << replay;
    if (!options.content_dir.empty()) std::cerr << " --content " << options.content_dir;
    std::cerr << " --headless\n";
}

}  // namespace

int run_autoplay_headless(const Options& options, const FrameRules& more_rules) {
    // Status 2 means the report folder is not ready. Status 1 covers a failed start, a recording
    // that cannot begin, a report that cannot be written and a broken run.
    if (!report_folder_ready(options)) return 2;
    replay::StoreKeys store_before;
    auto world = start_game_or_report(options, &store_before);
    if (!world) return 1;
    track_customers(*world);
    replay::Recorder recorder;
    if (!recorder.begin_if_asked(*world, options, store_before)) return 1;
    // The conservation rules as often as the player looks (after every frame they would cost the run
    // about twice its time), the log after every frame; unless the whole run is recorded anyway, a replay
    // that is kept only when a rule breaks or the game logs an error.
    replay::CheckedRun checked(*world, more_rules,
                               static_cast<int>(std::lround(AutoplaySession::look_interval * options.fps)));
    if (!recorder.recording()) {
        std::string error;
        // Not fatal: the rules are still checked, and only the replay of a failure is lost.
        if (!checked.record(failure_replay_path(options), options.seed, store_before, error))
            std::cerr << "gymfloor: a failure of this run will not be kept: " << error << "\n";
    }
    AutoplaySession session(*world);
    auto& store = world->service<rt::SettingsStore>();
    const auto wall_start = std::chrono::steady_clock::now();
    int next_minute = 1;
    WallSplit split;
    autoplay_for(
        *world, session, options.seconds, options.fps,
        [&] {
            // Both need every frame with the same step as the run itself, or their replays would
            // drift from what was played.
            recorder.after_frame(1.0 / options.fps);
            checked.after_frame(1.0 / options.fps);
            const double t = world->time().scene_time();
            // The small tolerance keeps rounding in the summed frame times from pushing a minute's
            // line one frame late.
            if (t + 1e-9 >= next_minute * 60.0) {
                const auto& rec = session.record();
                // The balance is read from the store now, while the desk and inside figures come
                // from the latest sample and may be slightly older. Before the first sample they
                // show 0.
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
    // The summary goes to standard output and the progress to standard error, so the two can be
    // separated.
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
    // The factor is game time over wall time: 600 s played in 20 s prints 30x. A wall time of zero
    // prints 0 instead of dividing.
    std::cerr << "autoplay: " << options.seconds << " s of game in " << wall << " s of wall time ("
              << (wall > 0 ? options.seconds / wall : 0) << "x) at " << options.fps << " fps; "
              << session.taps() << " taps, " << session.missed_taps() << " hit nothing\n"
              << "autoplay: wall time in the game's frames " << split.game
              << " s, in the player's looks and steering " << split.player << " s\n";
    // Sets the status even when the report was written well, so a broken rule cannot end as
    // success.
    if (checked.failed()) {
        say_failure(checked, options);
        status = 1;
    }
    return status;
}

}  // namespace gymfloor
