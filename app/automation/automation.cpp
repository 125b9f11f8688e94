/*
 * Interprets the text commands that drive a running game. run_script() reads a stream line by line
 * and hands each line to execute(), which splits it into words, runs the matching command against
 * the world and returns one answer. A bad argument or missing object is thrown as a Failure from
 * wherever it is noticed, and execute() turns it into an error line and sets last_failed_, which
 * run_script() reads in strict mode. Commands that let time pass share frame_dt_, which fps can
 * change between commands. Once quit sets quit_, the frame loops and the reading loop stop.
 */
#include "app/automation/automation.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "app/automation/state_line.hpp"
#include "app/automation/steering.hpp"
#include "app/setup/screenshot_files.hpp"
#include "frame/contract.hpp"
#include "runtime/content/file_io.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/ui_service.hpp"

namespace gymfloor {

namespace {

// Splits on whitespace, so repeated spaces, tabs and a trailing carriage return vanish and no word
// is ever empty. execute() relies on that when it looks at args[0][0]. There is no quoting: an
// object name with a space in it arrives as two words.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

bool to_double(const std::string& s, double& out) {
    // from_chars stops at the first character it cannot use, so the end pointer is checked too:
    // "1.5x" fails instead of reading as 1.5. It also accepts the words "inf" and "nan", which
    // isfinite turns away before they can reach a frame count or a range test. On a syntax error
    // out stays unwritten, so callers read it only after success.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool to_ll(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Not derived from std::exception, so execute() has a catch clause of its own for it. Code that
// throws it gives only the reason; the "error: line N:" prefix is added in that one place.
struct Failure {
    std::string reason;
};

// The avatar is inside an object's volume when its floor position lies in one of the object's colliders.
bool inside_volume(const rt::Object& target, glm::vec3 p) {
    for (auto* c : target.get_components<rt::Collider>()) {
        if (!c->enabled()) continue;
        // The bounds are packed as x = lowest x, y = lowest z, z = highest x, w = highest z. With
        // (1, 2, 3, 5) a point at x 2, z 4 is inside. Edges count as inside, and height is
        // ignored.
        const glm::vec4 b = c->world_bounds_xz();
        if (p.x >= b.x && p.x <= b.z && p.z >= b.y && p.z <= b.w) return true;
    }
    return false;
}

}  // namespace

Automation::Automation(rt::World& world, const Options& options)
    : world_(world), options_(options), frame_dt_(1.0 / options.fps) {}

rt::Object* Automation::avatar() const {
    return world_.find_with_tag(QelTemplate::contract::tags::Player);
}

void Automation::advance_frames(long long n) {
    // quit_ is tested before each step, so after a quit command this runs no frames at all.
    for (long long i = 0; i < n && !quit_; ++i) world_.step_frame(frame_dt_);
}

std::string Automation::execute(const std::string& raw, int line_number) {
    last_failed_ = false;
    const auto args = split(raw);
    if (args.empty() || args[0][0] == '#') return "";
    const std::string& cmd = args[0];
    // lo and hi count the words after the command itself, hence the + 1. need(1, 2, ...) accepts
    // two or three words in args.
    auto need = [&](std::size_t lo, std::size_t hi, const char* form) {
        if (args.size() < lo + 1 || args.size() > hi + 1) throw Failure{"usage: " + std::string(form)};
    };
    try {
        if (cmd == "run") {
            need(1, 1, "run SECONDS");
            const double s = seconds_arg(args[1], "run");
            // Rounds to the nearest whole frame. At 60 fps, run 0.5 gives 30 frames, run 0.01
            // gives 0.6 and so one frame, and run 0.005 gives 0.3, so no frame runs and the answer
            // is still "ok".
            advance_frames(std::llround(s / frame_dt_));
            return "ok";
        }
        if (cmd == "frames") {
            need(1, 1, "frames N");
            long long n;
            if (!to_ll(args[1], n) || n < 0 || n > limits.max_frames)
                throw Failure{"frames: expected a whole number of frames from 0 to " +
                              std::to_string(limits.max_frames)};
            advance_frames(n);
            return "ok";
        }
        if (cmd == "fps") {
            need(1, 1, "fps F");
            double f;
            if (!to_double(args[1], f) || f < 1 || f > 1000)
                throw Failure{"fps: expected a number from 1 to 1000"};
            frame_dt_ = 1.0 / f;
            return "ok";
        }
        if (cmd == "stick") {
            need(2, 2, "stick H V");
            double h, v;
            if (!to_double(args[1], h) || !to_double(args[2], v) || std::fabs(h) > 1 || std::fabs(v) > 1)
                throw Failure{"stick: expected two numbers in [-1, 1]"};
            auto& ui = world_.service<rt::UiService>();
            // Two zeros drop the override rather than holding the stick at its centre, so this is
            // how a script lets go of the stick.
            if (h == 0 && v == 0)
                ui.clear_stick_override();
            else
                ui.set_stick_override(static_cast<float>(h), static_cast<float>(v));
            return "ok";
        }
        if (cmd == "goto") {
            need(1, 1, "goto NAME");
            rt::Object* target = world_.find(args[1]);
            if (!target) throw Failure{"no active object named '" + args[1] + "'"};
            rt::Object* player = avatar();
            if (!player) throw Failure{"the scene has no avatar (tag \"Player\")"};
            const glm::vec3 p = target->position();
            // Takes only x and z from the target and keeps the avatar's own height, so a target
            // hanging above the floor does not lift it.
            player->set_position({p.x, player->position().y, p.z});
            return "ok";
        }
        if (cmd == "walk") return cmd_walk(args);
        if (cmd == "press") {
            need(1, 1, "press NAME");
            return cmd_press(args[1]);
        }
        if (cmd == "tap") {
            need(2, 2, "tap X Y");
            double x, y;
            // The canvas is 1080 x 1920 on an upright 9:16 screen and wider on a landscape one.
            auto& ui = world_.service<rt::UiService>();
            // Rounding makes the tested limit the same as the printed one. A height of 1919.9998
            // becomes 1920, so Y = 1920 is accepted, and the cast in the message does not cut it
            // to 1919.
            const glm::vec2 canvas = glm::round(ui.canvas_size());
            if (!to_double(args[1], x) || !to_double(args[2], y) || x < 0 || y < 0 || x > canvas.x ||
                y > canvas.y)
                throw Failure{"tap: expected X in [0, " + std::to_string(static_cast<int>(canvas.x)) +
                              "] and Y in [0, " + std::to_string(static_cast<int>(canvas.y)) + "]"};
            // Comes after the range check, so a refused tap does not advance the game.
            show_first_frame();
            ui.tap({static_cast<float>(x), static_cast<float>(y)});
            return "ok";
        }
        if (cmd == "key") {
            need(1, 1, "key K");
            world_.input().queue_key_down(args[1]);
            return "ok";
        }
        if (cmd == "store") {
            if (args.size() < 3) throw Failure{"usage: store get KEY | store set KEY V"};
            auto& store = world_.service<rt::SettingsStore>();
            if (args[1] == "get") {
                need(2, 2, "store get KEY");
                // An absent key is a normal answer, not a failure, so a strict script goes on
                // after "missing".
                return store.has(args[2]) ? std::to_string(store.get_int(args[2])) : "missing";
            }
            if (args[1] == "set") {
                need(3, 3, "store set KEY V");
                long long v;
                // Parsed as long long first, so 2147483648 is seen as out of range and refused
                // instead of wrapping in the cast to int.
                if (!to_ll(args[3], v) || v < INT32_MIN || v > INT32_MAX)
                    throw Failure{"store set: expected a 32-bit integer value"};
                store.set_int(args[2], static_cast<int>(v));
                return "ok";
            }
            throw Failure{"usage: store get KEY | store set KEY V"};
        }
        if (cmd == "restart") {
            need(0, 0, "restart");
            world_.reload_scene();
            return "ok";
        }
        if (cmd == "state") {
            need(0, 0, "state");
            return dump_state(world_);
        }
        if (cmd == "screenshot") {
            need(1, 2, "screenshot NAME [replace]");
            if (args.size() == 3 && args[2] != "replace") throw Failure{"usage: screenshot NAME [replace]"};
            std::string problem;
            // The name and folder are settled before the renderer is asked for, so a headless run
            // still reports a bad name as such. An empty path means refusal, with the reason in
            // problem.
            const auto file = script_screenshot_file(args[1],
                                                     options_.screenshot_dir.empty()
                                                         ? default_screenshot_folder()
                                                         : std::filesystem::path(options_.screenshot_dir),
                                                     args.size() == 3, problem);
            if (file.empty()) throw Failure{problem};
            if (!screenshot) throw Failure{"screenshot: no renderer runs in a headless run"};
            std::string error;
            if (!screenshot(file.string(), error)) throw Failure{"screenshot: " + error};
            return "ok";
        }
        if (cmd == "quit") {
            need(0, 0, "quit");
            quit_ = true;
            return "ok";
        }
        throw Failure{"unknown command '" + cmd + "'"};
    } catch (const Failure& f) {
        last_failed_ = true;
        return "error: line " + std::to_string(line_number) + ": " + f.reason;
    } catch (const std::exception& e) {
        last_failed_ = true;
        return "error: line " + std::to_string(line_number) + ": " + e.what();
    }
}

double Automation::seconds_arg(const std::string& text, const char* command) const {
    double s;
    if (!to_double(text, s) || s < 0 || s > limits.max_seconds) {
        std::ostringstream range;
        // A stream prints the limit as 3600, where std::to_string would give 3600.000000.
        range << command << ": expected a number of seconds from 0 to " << limits.max_seconds;
        throw Failure{range.str()};
    }
    return s;
}

std::string Automation::cmd_walk(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) throw Failure{"usage: walk NAME [SECONDS]"};
    const double limit = args.size() == 3 ? seconds_arg(args[2], "walk") : std::min(30.0, limits.max_seconds);
    rt::Ref<rt::Object> target = world_.find(args[1]);
    if (!target) throw Failure{"no active object named '" + args[1] + "'"};
    auto& ui = world_.service<rt::UiService>();
    // Remembers a stick the script was already holding, so that walking borrows the override and
    // hands it back afterwards.
    const auto held = ui.stick_override();
    const long long max_frames = std::llround(limit / frame_dt_);
    bool reached = false;
    // The position is checked once more than frames are stepped, so arriving on the very last step
    // still counts. A limit of 2 seconds at 60 fps gives at most 120 steps and 121 checks; a limit
    // of 0 only asks whether the avatar is already there.
    for (long long i = 0; i <= max_frames && !quit_; ++i) {
        rt::Object* player = avatar();
        // Both are tested anew every frame, because a step can remove either one. The walk then
        // ends early and answers "timeout".
        if (!player || !target) break;
        const glm::vec3 p = player->position();
        if (inside_volume(*target, p)) {
            reached = true;
            break;
        }
        if (i == max_frames) break;
        const glm::vec2 stick = stick_toward(world_, p, target->position());
        ui.set_stick_override(stick.x, stick.y);
        world_.step_frame(frame_dt_);
    }
    if (held)
        ui.set_stick_override(held->x, held->y);
    else
        ui.clear_stick_override();
    // A timeout is an answer and not a Failure, so last_failed_ stays false and strict mode does
    // not stop on it.
    if (!reached) return "timeout";
    return "ok";
}

void Automation::show_first_frame() {
    // A pointer can only press what has been on screen: a freshly loaded scene runs its first frame
    // (every start step) before it takes a press.
    if (world_.time().scene_time() == 0) advance_frames(1);
}

std::string Automation::cmd_press(const std::string& name) {
    show_first_frame();
    // The first active object of that name that is shown and takes presses.
    std::string reason;
    for (rt::Object* o : world_.find_all(name, false)) {
        const rt::PressResult result = world_.service<rt::UiService>().press(*o);
        if (result) return "ok";
        // Keeps the first refusal only, so with several objects of one name the error speaks of
        // the first candidate.
        if (reason.empty()) reason = result.reason;
    }
    if (reason.empty()) throw Failure{"no active object named '" + name + "'"};
    throw Failure{"press " + name + ": " + reason};
}

int Automation::run_script(std::istream& in, std::ostream& out, bool strict, std::string_view source) {
    int number = 0;
    bool too_long = false;
    while (!quit_) {
        const auto line = rt::read_bounded_line(in, rt::kMaxScriptLineBytes, too_long);
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the script.
        ++number;
        if (too_long) {
            // No script has such lines: this is some other input (a device, a binary file).
            out << "error: " << source << " line " << number << " is longer than " << rt::kMaxScriptLineBytes
                << " characters; the script stops here\n";
            out.flush();
            return 2;
        }
        if (!line) break;
        const std::string answer = execute(*line, number);
        if (answer.empty()) continue;
        out << answer << "\n";
        out.flush();
        // Checked after the answer is written and flushed, so the error that stops a strict run is
        // its last output.
        if (last_failed_ && strict) return 1;
    }
    return 0;
}

}  // namespace gymfloor
