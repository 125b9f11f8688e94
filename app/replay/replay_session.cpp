/*
 * Records a live session into a replay file, and steps a new world through such a file while
 * comparing hashes of the game state. While recording, the world's input fills the Recorder's
 * journal, and after_frame hands that journal to the Writer with the frame time. Playback rebuilds
 * the starting world from the replay's seed and store, then sends the inputs back through apply
 * before each step. Both sides count frames from 1 and hash through checkpoint_of, so setup and
 * order must stay alike on both for the hashes to meet.
 */
#include "app/replay/replay_session.hpp"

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

// Xors in a byte, then multiplies, the product wrapping modulo 2^64. Reading unsigned char keeps
// bytes above 127 from being sign-extended. Recordings hold these values, so changing a constant
// or the order of the two operations makes existing replays differ at their first checkpoint.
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
            // The key's state travels as a number in x: above 0.5 is held, anything else is
            // released.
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
            // A name the world cannot find is skipped, and playback goes on to the next input.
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

// Compares by position, which works because names and hashes both follow the state line's key
// order. An index past the end of either list counts as different: with names a, b, c and two
// hashes in `got`, c is listed. The fallback text covers a state whose whole hash differs though
// no named field does, such as one that gained a field sorted after the recorded ones.
std::string differing_fields(const Checkpoint& want, const Checkpoint& got,
                             const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool same = i < want.fields.size() && i < got.fields.size() && want.fields[i] == got.fields[i];
        if (!same) out += (out.empty() ? "" : ", ") + names[i];
    }
    return out.empty() ? "(the fields' list changed)" : out;
}

}  // namespace

// The JSON object keeps its keys sorted, so equal states give equal text and the same field order.
// Names are appended to `fields` without clearing it; pass an empty list.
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

// The checkpoint taken here is thrown away; it is made for its field names, which the header
// needs. The journal is attached only once the file is open, so a failure leaves the input without
// one. The input then points into this Recorder, which must stay where it is until end().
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

void Recorder::after_frame(double dt) {
    if (!writer_.is_open()) return;
    writer_.frame(dt, journal_);
    journal_.clear();
    // The count goes up before the test, so checkpoints fall after frames 120, 240 and so on.
    if (++frames_ % kCheckEvery == 0) check_state();
}

void Recorder::check_state() {
    // Keeps a frame from getting two checkpoints: ending at frame 240 adds none, ending at 250
    // adds one. Before the first frame both counts are 0 and nothing is written.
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
    // A Recorder that never began leaves here, before world_ is used while still null.
    if (!writer_.is_open()) return;
    check_state();
    writer_.close(frames_);
    world_->input().set_journal(nullptr);
}

// end() reaches into the world, so the world must outlive a Recorder that is still recording.
Recorder::~Recorder() {
    end();
}

int run_replay(const Options& options) {
    std::string error;
    const auto replay = read_replay(options.replay, error);
    if (!replay) {
        std::cerr << "gymfloor: " << error << "\n";
        return 2;
    }
    const bool same_build = replay->build == build_id();
    if (!same_build)
        std::cerr << "gymfloor: --replay: recorded by build " << replay->build << ", playing on build "
                  << build_id() << ": it may part from the recording, and where it does is reported\n";

    // The session's own start: its seed, and its store in memory as the first scene found it, so that a
    // replay never touches a saved game.
    Options start = options;
    // Must precede make_world, which seeds the random generator from these options.
    start.seed = replay->seed;
    auto world = make_world(start);
    auto& store = world->service<rt::SettingsStore>();
    for (const auto& [key, value] : replay->store) store.set_int(key, value);
    try {
        world->load_scene(0);
    } catch (const std::exception& e) {
        std::cerr << "gymfloor: " << e.what() << "\n";
        return 1;
    }
    // Recorder::begin makes the same call on the recorded world before its first recorded frame.
    track_customers(*world);

    // The report of a human game: the autoplayer's record, kept by looking as the autoplayer looks.
    PlayRecord record;
    PlacesView places(*world);
    double next_look = AutoplaySession::look_interval;

    // An `until` of 0 means the whole replay, and a larger one than the replay is cut to its
    // length: with 300 frames, 0 and 500 both give 300.
    const std::int64_t last =
        options.until > 0
            ? std::min<std::int64_t>(options.until, static_cast<std::int64_t>(replay->frames.size()))
            : static_cast<std::int64_t>(replay->frames.size());
    std::size_t next_check = 0;
    int status = 0;
    std::int64_t first_difference = 0;
    for (std::int64_t f = 1; f <= last; ++f) {
        const Frame& frame = replay->frames[static_cast<std::size_t>(f - 1)];
        for (const auto& e : frame.inputs) apply(*world, e);
        world->step_frame(frame.dt);
        // The small margin lets a look happen on time when summed frame times land just under the
        // mark.
        if (!options.report_dir.empty() && world->time().scene_time() + 1e-9 >= next_look) {
            record.observe(take_snapshot(*world, StateDetail::Play), places.look());
            next_look += AutoplaySession::look_interval;
        }
        // The index only moves forward, so checkpoints must be in ascending frame order.
        while (next_check < replay->checkpoints.size() && replay->checkpoints[next_check].frame < f)
            ++next_check;
        if (next_check < replay->checkpoints.size() && replay->checkpoints[next_check].frame == f) {
            const Checkpoint& want = replay->checkpoints[next_check];
            const Checkpoint got = checkpoint_of(*world, f);
            // The whole-state hash decides; field hashes only name what differs. On another build
            // playback goes on after the first difference, but later ones are not reported and the
            // status stays 1.
            if (got.state != want.state && !first_difference) {
                first_difference = f;
                std::cerr << "gymfloor: --replay: the game state differs from the recording at frame " << f
                          << " (" << world->time().scene_time()
                          << " s): " << differing_fields(want, got, replay->fields) << "\n";
                status = 1;
                if (same_build) break;  // the same build must play its own replays exactly
            }
        }
    }
    const std::int64_t played = std::min(last, static_cast<std::int64_t>(world->time().frame));
    if (!first_difference)
        std::cout << "replay: " << played << " frames (" << world->time().scene_time()
                  << " s of game) played as recorded"
                  << (replay->ended ? "" : "; the recording was cut short") << "\n";
    // Also reached after a difference, so the report then covers the frames played up to the stop.
    if (!options.report_dir.empty()) {
        record.finish();
        RunInfo info;
        info.seed = replay->seed;
        info.seconds = world->time().scene_time();
        info.fps = 0;
        info.store = "the replay's store";
        error = write_report(options.report_dir, record, info);
        if (!error.empty()) {
            std::cerr << "gymfloor: " << error << "\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace gymfloor::replay
