#include "app/autoplay/autoplay.hpp"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/automation/state_snapshot.hpp"
#include "app/autoplay/autoplay_report.hpp"
#include "app/setup/game_setup.hpp"
#include "frame/contract.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/nav/nav_surface.hpp"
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
    const StateSnapshot state = take_snapshot(world_, StateDetail::Play);
    const nlohmann::json& places = places_.look();
    record_.observe(state, places);
    if (on_look) on_look(state);
    goal_ = policy_.decide(state, places);
    if (goal_.tap) {
        ++taps_;
        if (!world_.service<rt::UiService>().tap(*goal_.tap)) ++missed_taps_;
    }
    path_.clear();
    if (goal_.walk && state.player) {
        const glm::vec3 from(state.player->pos);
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

}  // namespace gymfloor
