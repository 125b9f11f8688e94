#include "app/replay/replay_session.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/automation/state_line.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/autoplay_report.hpp"
#include "app/autoplay/play_places.hpp"
#include "app/setup/game_setup.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/ui_service.hpp"

namespace gymfloor::replay {

namespace {

std::uint64_t fnv1a64(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::uint32_t fnv1a32(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

void apply(rt::World& world, const rt::InputEvent& e) {
    using K = rt::InputEvent::Kind;
    rt::Input& input = world.input();
    auto& ui = world.service<rt::UiService>();
    switch (e.kind) {
        case K::KeyDown:
            input.queue_key_down(e.name);
            break;
        case K::KeyHeld:
            input.set_key_held(e.name, e.value.x > 0.5f);
            break;
        case K::PointerDown:
            input.queue_pointer_down(e.value);
            break;
        case K::PointerUp:
            input.queue_pointer_up(e.value);
            break;
        case K::PointerMove:
            input.set_pointer_position(e.value);
            break;
        case K::KeyboardStick:
            input.set_keyboard_stick(e.value);
            break;
        case K::StickOverride:
            ui.set_stick_override(e.value.x, e.value.y);
            break;
        case K::Tap:
            ui.tap(e.value);
            break;
        case K::Press:
            if (rt::Object* o = world.find(e.name)) ui.press(*o);
            break;
        case K::ScreenSize:
            ui.set_screen_size(e.value);
            break;
        case K::TimeScale:
            world.mutable_time().time_scale = e.value.x;
            break;
    }
}

// The fields whose hashes differ, matched by name: a field only one side has (the state line gained or
// lost one since the recording) is left out, said once at the start.
std::string differing_fields(const Checkpoint& want, const std::vector<std::string>& want_names,
                             const Checkpoint& got, const std::vector<std::string>& got_names) {
    std::string out;
    for (std::size_t i = 0; i < want_names.size() && i < want.fields.size(); ++i) {
        const auto at = std::find(got_names.begin(), got_names.end(), want_names[i]);
        const auto j = static_cast<std::size_t>(at - got_names.begin());
        if (at == got_names.end() || j >= got.fields.size()) continue;
        if (want.fields[i] != got.fields[j]) out += (out.empty() ? "" : ", ") + want_names[i];
    }
    return out;
}

std::string names_missing_from(const std::vector<std::string>& names, const std::vector<std::string>& from) {
    std::string out;
    for (const auto& n : names)
        if (std::find(from.begin(), from.end(), n) == from.end()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

Checkpoint checkpoint_of(rt::World& world, std::int64_t frame, std::vector<std::string>* fields) {
    nlohmann::json state = state_line_json(take_snapshot(world));
    // What happened since the previous state line depends on who asked for one last (the browser's
    // page and tests ask between frames), not on the game.
    for (const char* since : {"fired", "sounds", "pulses"}) state.erase(since);
    Checkpoint c;
    c.frame = frame;
    c.state = fnv1a64(state.dump());
    for (auto& [key, value] : state.items()) {
        if (fields) fields->push_back(key);
        c.fields.push_back(fnv1a32(value.dump()));
    }
    return c;
}

bool Recorder::begin(rt::World& world, const std::string& path, unsigned long long seed,
                     const StoreKeys& store, std::string& error) {
    world_ = &world;
    track_customers(world);
    std::vector<std::string> fields;
    checkpoint_of(world, 0, &fields);
    if (!writer_.open(path, seed, store, fields, error)) return false;
    world.input().set_journal(&journal_);
    return true;
}

bool Recorder::begin_if_asked(rt::World& world, const Options& options, const StoreKeys& store) {
    if (options.record.empty()) return true;
    std::string error;
    if (begin(world, options.record, options.seed, store, error)) return true;
    std::cerr << "gymfloor: " << error << "\n";
    return false;
}

void Recorder::hide(rt::World& world, const std::string& name) {
    if (rt::Object* o = world.find(name)) o->set_active(false);
    writer_.hidden(name);
}

void Recorder::after_frame(double dt) {
    if (!writer_.is_open()) return;
    writer_.frame(dt, journal_);
    journal_.clear();
    if (++frames_ % kCheckEvery == 0) check_state();
}

void Recorder::check_state() {
    if (checked_ == frames_) return;
    writer_.checkpoint(checkpoint_of(*world_, frames_));
    checked_ = frames_;
}

void Recorder::sync() {
    if (!writer_.is_open()) return;
    check_state();
    writer_.sync();
}

void Recorder::end() {
    if (!writer_.is_open()) return;
    check_state();
    writer_.close(frames_);
    world_->input().set_journal(nullptr);
}

Recorder::~Recorder() {
    end();
}

bool FailureReplay::begin(rt::World& world, const std::string& path, unsigned long long seed,
                          const StoreKeys& store, std::string& error) {
    path_ = path;
    return recorder_.begin(world, path, seed, store, error);
}

void FailureReplay::after_frame(double dt, bool failed) {
    if (!recorder_.recording()) return;
    recorder_.after_frame(dt);
    if (!failed) return;
    recorder_.end();
    kept_ = path_;
}

FailureReplay::~FailureReplay() {
    if (path_.empty() || !kept_.empty()) return;
    recorder_.end();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

std::unique_ptr<Playback> Playback::start(const Options& options, int& status) {
    std::string error;
    auto replay = read_replay(options.replay, error);
    if (!replay) {
        std::cerr << "gymfloor: " << error << "\n";
        status = 2;
        return nullptr;
    }
    std::unique_ptr<Playback> p(new Playback);
    p->options_ = options;
    p->replay_ = std::move(*replay);
    const Replay& r = p->replay_;
    p->same_build_ = r.build == build_id();
    if (!p->same_build_)
        std::cerr << "gymfloor: --replay: recorded by build " << r.build << ", playing on build "
                  << build_id() << ": it may part from the recording, and where it does is reported\n";

    // The session's own start: its seed, and its store in memory as the first scene found it.
    Options start = options;
    start.seed = r.seed;
    p->world_ = make_world(start);
    auto& store = p->world_->service<rt::SettingsStore>();
    for (const auto& [key, value] : r.store) store.set_int(key, value);
    try {
        p->world_->load_scene(0);
    } catch (const std::exception& e) {
        std::cerr << "gymfloor: " << e.what() << "\n";
        status = 1;
        return nullptr;
    }
    track_customers(*p->world_);
    checkpoint_of(*p->world_, 0, &p->fields_);
    if (p->fields_ != r.fields) {
        const std::string gone = names_missing_from(r.fields, p->fields_);
        const std::string added = names_missing_from(p->fields_, r.fields);
        std::cerr << "gymfloor: --replay: the state this build checks has changed since the recording"
                  << (gone.empty() ? "" : " (no longer: " + gone + ")")
                  << (added.empty() ? "" : " (new: " + added + ")")
                  << "; the fields both have are compared\n";
    }
    for (const auto& name : r.hidden) {
        rt::Object* o = p->world_->find(name);
        if (!o) {
            std::cerr << "gymfloor: --replay: the recording hid '" << name
                      << "', which this game does not have\n";
            status = 1;
            return nullptr;
        }
        o->set_active(false);
    }
    // The report of a human game: the autoplayer's record, kept by looking as the autoplayer looks.
    if (!options.report_dir.empty()) {
        p->record_ = std::make_unique<PlayRecord>();
        p->places_ = std::make_unique<PlacesView>(*p->world_);
        p->next_look_ = AutoplaySession::look_interval;
    }
    const auto frames = static_cast<std::int64_t>(r.frames.size());
    p->last_ = options.until > 0 ? std::min<std::int64_t>(options.until, frames) : frames;
    return p;
}

Playback::~Playback() = default;

glm::vec2 Playback::screen_size() const {
    for (const Frame& f : replay_.frames)
        for (const auto& e : f.inputs)
            if (e.kind == rt::InputEvent::Kind::ScreenSize) return e.value;
    return {options_.window_w, options_.window_h};
}

double Playback::next_frame_time() const {
    return done() ? 0 : replay_.frames[static_cast<std::size_t>(frame_)].dt;
}

void Playback::step() {
    if (done()) return;
    rt::World& world = *world_;
    const Frame& frame = replay_.frames[static_cast<std::size_t>(frame_)];
    const std::int64_t f = ++frame_;
    for (const auto& e : frame.inputs) apply(world, e);
    world.step_frame(frame.dt);
    if (record_ && world.time().scene_time() + 1e-9 >= next_look_) {
        record_->observe(take_snapshot(world, StateDetail::Play), places_->look());
        next_look_ += AutoplaySession::look_interval;
    }
    const auto& checks = replay_.checkpoints;
    while (next_check_ < checks.size() && checks[next_check_].frame < f) ++next_check_;
    if (next_check_ >= checks.size() || checks[next_check_].frame != f) return;
    const Checkpoint& want = checks[next_check_];
    if (first_difference_) return;
    const Checkpoint got = checkpoint_of(world, f);
    std::string differ = differing_fields(want, replay_.fields, got, fields_);
    if (differ.empty() && fields_ == replay_.fields && got.state != want.state)
        differ = "(the state as a whole)";
    if (differ.empty()) return;
    first_difference_ = f;
    std::cerr << "gymfloor: --replay: the game state differs from the recording at frame " << f << " ("
              << world.time().scene_time() << " s): " << differ << "\n";
    if (same_build_) stopped_ = true;  // the same build must play its own replays exactly
}

int Playback::finish() {
    int status = first_difference_ ? 1 : 0;
    rt::World& world = *world_;
    if (!first_difference_) {
        std::cout << "replay: " << frame_ << " frames (" << world.time().scene_time()
                  << " s of game) played as recorded";
        if (frame_ < static_cast<std::int64_t>(replay_.frames.size()))
            std::cout << "; stopped before frame " << frame_ + 1 << " of " << replay_.frames.size();
        else if (!replay_.ended)
            std::cout << "; the recording was cut short";
        std::cout << "\n";
    }
    if (record_) {
        record_->finish();
        RunInfo info;
        info.seed = replay_.seed;
        info.seconds = world.time().scene_time();
        info.fps = 0;
        info.store = "the replay's store";
        const std::string error = write_report(options_.report_dir, *record_, info);
        if (!error.empty()) {
            std::cerr << "gymfloor: " << error << "\n";
            status = 1;
        }
    }
    return status;
}

int run_replay(const Options& options) {
    int status = 0;
    auto playback = Playback::start(options, status);
    if (!playback) return status;
    while (!playback->done()) playback->step();
    return playback->finish();
}

}  // namespace gymfloor::replay
