#include "app/autoplay/autoplay.hpp"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/autoplay/autoplay_report.hpp"
#include "app/setup/game_setup.hpp"
#include "app/replay/replay_session.hpp"
#include "app/automation/state_dump.hpp"
#include "frame/contract.hpp"
#include "player/biriken_para_script.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/nav/nav_surface.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/ui_service.hpp"

namespace gymfloor {

namespace {
constexpr float kCornerReached = 0.3f;  // metres: a corner this close is passed
constexpr float kStandMargin = 0.3f;    // metres inside a volume's edge where the player stops
}  // namespace

// The first look comes after the first frame, once the game has granted its starting money.
AutoplaySession::AutoplaySession(rt::World& world)
    : world_(world), places_(world), next_look_(look_interval) {}

AutoplaySession::~AutoplaySession() {
    world_.service<rt::UiService>().clear_stick_override();
}

void AutoplaySession::look() {
    const nlohmann::json state = state_json(world_, StateDetail::Play);
    const nlohmann::json& places = places_.look();
    record_.observe(state, places);
    if (on_look) on_look(state);
    goal_ = policy_.decide(state, places);
    if (goal_.tap) {
        ++taps_;
        if (!world_.service<rt::UiService>().tap(*goal_.tap)) ++missed_taps_;
    }
    path_.clear();
    if (goal_.walk && !state.at("player").is_null()) {
        const auto& p = state.at("player").at("pos");
        const glm::vec3 from(p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>());
        const glm::vec3 to(goal_.pos.x, from.y, goal_.pos.y);
        if (const auto* nav = world_.find_service<rt::NavService>(); nav && nav->surface())
            path_ = nav->surface()->find_path(from, to);
        if (path_.empty()) path_.push_back(to);
    }
    next_corner_ = 0;
}

glm::vec2 AutoplaySession::stick() {
    if (!goal_.walk) return glm::vec2(0);
    if (avatar_loads_ != world_.scene_load_count() || !avatar_) {
        avatar_ = world_.find_with_tag(QelTemplate::contract::tags::Player);
        avatar_loads_ = world_.scene_load_count();
    }
    if (!avatar_) return glm::vec2(0);
    const glm::vec3 at = avatar_->position();
    if (inside_box({at.x, at.z}, goal_.box, kStandMargin)) return glm::vec2(0);
    // The corner the avatar walks to: passed once near it, or once the avatar is nearer the corner after
    // it than the corner itself is (a fast step can overshoot a corner).
    auto flat = [](glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); };
    while (next_corner_ + 1 < path_.size()) {
        const glm::vec3 c = path_[next_corner_], n = path_[next_corner_ + 1];
        if (flat(at, c) > kCornerReached && flat(at, n) > flat(c, n)) break;
        ++next_corner_;
    }
    glm::vec3 aim = path_.empty() ? glm::vec3(goal_.pos.x, at.y, goal_.pos.y) : path_[next_corner_];
    glm::vec2 d(aim.x - at.x, aim.z - at.z);
    const float len = glm::length(d);
    if (len < 1e-4f) return glm::vec2(0);
    d /= len;
    // Joystick right moves toward -x and up toward -z.
    return {-d.x, -d.y};
}

void AutoplaySession::before_frame() {
    const double now = world_.time().scene_time();
    if (now + 1e-9 >= next_look_) {
        look();
        next_look_ = std::floor(now / look_interval + 1e-6) * look_interval + look_interval;
    }
    const glm::vec2 s = stick();
    auto& ui = world_.service<rt::UiService>();
    if (s == glm::vec2(0))
        ui.clear_stick_override();
    else
        ui.set_stick_override(s.x, s.y);
}

bool report_folder_ready(const Options& options) {
    if (options.report_dir.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(options.report_dir, ec);
    if (!ec && std::filesystem::is_directory(options.report_dir)) return true;
    std::cerr << "gymfloor: --report: cannot make the folder " << options.report_dir
              << (ec ? ": " + ec.message() : std::string(": a file of that name is there")) << "\n";
    return false;
}

void autoplay_for(rt::World& world, AutoplaySession& session, double seconds, double fps,
                  const std::function<void()>& after_frame, WallSplit* split) {
    using clock_type = std::chrono::steady_clock;
    const double dt = 1.0 / fps;
    for (long long f = std::llround(seconds / dt); f > 0; --f) {
        if (!split) {
            session.before_frame();
            world.step_frame(dt);
        } else {
            const auto a = clock_type::now();
            session.before_frame();
            const auto b = clock_type::now();
            world.step_frame(dt);
            const auto c = clock_type::now();
            split->player += std::chrono::duration<double>(b - a).count();
            split->game += std::chrono::duration<double>(c - b).count();
        }
        if (after_frame) after_frame();
    }
    // One last look so that the record ends where the run does.
    session.before_frame();
    session.record().finish();
    world.service<rt::UiService>().clear_stick_override();
}

int run_autoplay_headless(const Options& options) {
    if (!report_folder_ready(options)) return 2;
    replay::StoreKeys store_before;
    auto world = start_game_or_report(options, &store_before);
    if (!world) return 1;
    track_customers(*world);
    replay::Recorder recorder;
    if (!options.record.empty()) {
        std::string error;
        if (!recorder.begin(*world, options.record, options.seed, store_before, error)) {
            std::cerr << "gymfloor: " << error << "\n";
            return 1;
        }
    }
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
                          << (s.empty() ? 0 : s.back().desk_payments * birikenParaScript::payment) << "  purchases "
                          << rec.purchases().size() << "/" << rec.zones_total() << "  inside "
                          << (s.empty() ? 0 : s.back().inside) << "/" << (s.empty() ? 0 : s.back().capacity)
                          << "  " << session.goal().what << "\n";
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
