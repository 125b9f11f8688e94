/*
 * Turns the command line's arguments into an Options value, or into one message saying what is
 * wrong with them. parse_options first walks the arguments, checking each value on its own as it
 * is read, and then tests path lengths and combinations of options on the finished result. Because
 * the combinations wait until the walk is over, the order in which options are given does not
 * matter to them. The first problem found ends the parsing, so at most one is reported at a time.
 */
#include "app/setup/options.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <utility>

#include "app/setup/screenshot_files.hpp"

namespace gymfloor {

namespace {

// Succeeds only if the number takes up the whole text: "12" passes, while "12x", " 12", "+12" and
// an empty text fail, as does a number too large for T. After a failure `out` may still have
// changed, since "12x" stores 12 before the leftover x is noticed, so callers must give up on the
// options they were filling.
template <class T>
bool parse_number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Why a path given on the command line cannot name anything on this system (too long as a whole, or a
// name in it too long); empty if it can. Checked here, so no file-system call later fails on it.
std::string path_problem(const std::string& flag, const std::string& value) {
    // PATH_MAX counts the terminating null and NAME_MAX does not, which is why one limit is shown
    // less 1 and tested with >=, and the other is shown as it is and tested with >. Where PATH_MAX
    // is 4096, a path of 4095 characters passes and one of 4096 is refused.
    const std::string limits = " (at most " + std::to_string(PATH_MAX - 1) + " characters, " +
                               std::to_string(NAME_MAX) + " for each name in it)";
    if (value.size() >= PATH_MAX)
        return flag + ": the path is " + std::to_string(value.size()) +
               " characters long, longer than the system allows" + limits;
    std::size_t start = 0;
    // Walks the names between slashes. When no slash is left, find gives npos and min turns that
    // into the path's end, so the last name is measured too and the next start lies past the end.
    // For "a/bc" the names run from 0 to 1 and from 2 to 4, then start is 5 and the loop stops. An
    // empty path or a doubled slash gives a name of length 0, which passes.
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find('/', start), value.size());
        if (end - start > NAME_MAX)
            return flag + ": a name in the path is " + std::to_string(end - start) +
                   " characters long, longer than the system allows" + limits;
        start = end + 1;
    }
    return "";
}

}  // namespace

// The defaults and ranges in this text are written by hand, apart from the checks in
// parse_options; a change to a range there needs the same change here.
std::string usage() {
    return "usage: gymfloor [options]\n"
           "  --headless            run without a window (fixed frame time)\n"
           "  --autoplay            the game plays itself: headless without a display or with --headless\n"
           "                        (a fresh store unless --store is given), else a demo in the window\n"
           "  --report DIR          with --autoplay: write the balancing report (text, CSV, PNG) into DIR\n"
           "  --seconds S           how long the headless run or --screenshot plays (default 60; a headless\n"
           "                        --autoplay plays 2700)\n"
           "  --seed N              seed for all randomness (default 1)\n"
           "  --fps F               headless frame rate, frame time 1/F s (default 60)\n"
           "  --store PATH          settings store file (default: the user's data folder)\n"
           "  --content DIR         content folder (default: the installed content)\n"
           "  --script FILE|-       with --headless: run automation commands from FILE or standard input\n"
           "  --strict              stop a script at its first error with status 1\n"
           "  --screenshot FILE     press start, render --seconds of play, write one PNG and exit\n"
           "                        (--seconds 0: the title screen); needs a display, not --headless\n"
           "  --overwrite           let --screenshot replace an existing file\n"
           "  --screenshot-dir DIR  where a script's 'screenshot NAME' pictures go (default: the\n"
           "                        screenshots folder beside the store in the user's data folder)\n"
           "  --window WxH          window size (default 540x960)\n"
           "  --scene-scale S       draw the 3D scene at S (0.25 to 1) of the window's resolution, the UI\n"
           "                        at the full one (default: all of it up to about a megapixel)\n"
           "  --record FILE         write a replay of the session (window or autoplay) as it is played\n"
           "  --replay FILE         play a replay back on a store in memory, in the window at its own pace\n"
           "                        (headless with --headless or without a display), stopping where the\n"
           "                        game state parts from the recording; with --report DIR, the report\n"
           "  --until FRAME         with --replay: stop after that frame\n"
           "  --check-content       load every scene and prefab, check the scene contract, report errors\n"
           "  --help, --version\n";
}

// An option given twice keeps its last value, since each one simply overwrites its field. On
// failure the half-filled options are dropped and `error` holds the reason.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument after the current option and moves `i` onto it, so that the loop
        // does not then read the value as an option. Returns null with `error` already set when
        // there is none; `what` completes that message, as in "--seed needs an integer". The
        // pointer refers into `args`, so nothing is copied until the caller stores it.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            // An empty value would quietly mean the default (the real store, the installed content).
            if (args[i + 1].empty()) {
                error = a + " needs " + what + ", found an empty one";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--check-content")
            o.check_content = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--strict")
            o.strict = true;
        else if (a == "--seconds") {
            auto v = value("a number of seconds");
            if (!v) return std::nullopt;
            // nan and inf parse as numbers; a run must end, and a day of game time is the most one asks.
            if (!parse_number(*v, o.seconds) || !(o.seconds >= 0 && o.seconds <= kMaxRunSeconds)) {
                error = "--seconds: expected a number of seconds from 0 to " +
                        std::to_string(static_cast<int>(kMaxRunSeconds)) + ", found '" + *v + "'";
                return std::nullopt;
            }
            // Kept apart from the number, so that asking for the default length outright can be
            // told from not asking at all.
            o.seconds_given = true;
        } else if (a == "--seed") {
            auto v = value("an integer");
            if (!v) return std::nullopt;
            if (!parse_number(*v, o.seed)) {
                error = "--seed: expected a non-negative integer, found '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--fps") {
            auto v = value("a frame rate");
            if (!v) return std::nullopt;
            // Negated for the same reason as --seconds. With a frame time of 1/F, the bounds keep
            // a frame between 0.001 s and 1 s.
            if (!parse_number(*v, o.fps) || !(o.fps >= 1 && o.fps <= 1000)) {
                error = "--fps: expected a number from 1 to 1000, found '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--store") {
            auto v = value("a file path");
            if (!v) return std::nullopt;
            o.store_path = *v;
        } else if (a == "--content") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.content_dir = *v;
        } else if (a == "--report") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.report_dir = *v;
        } else if (a == "--script") {
            auto v = value("a file or -");
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--screenshot") {
            auto v = value("a file path");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--screenshot-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.screenshot_dir = *v;
        } else if (a == "--overwrite") {
            o.overwrite = true;
        } else if (a == "--window") {
            auto v = value("a size WxH");
            if (!v) return std::nullopt;
            const auto x = v->find('x');
            // Splits at the first x: "540x960" gives "540" and "960". A second x stays in the
            // height, so "540x960x2" fails as a number, and so does a side left empty, as in
            // "540x". The test for a missing x has to come first, since the position is used to
            // cut the text.
            if (x == std::string::npos || !parse_number(v->substr(0, x), o.window_w) ||
                !parse_number(v->substr(x + 1), o.window_h) || o.window_w < 16 || o.window_h < 16 ||
                o.window_w > 8192 || o.window_h > 8192) {
                error =
                    "--window: expected WxH with each side from 16 to 8192 pixels, such as 540x960, found '" +
                    *v + "'";
                return std::nullopt;
            }
        } else if (a == "--scene-scale") {
            auto v = value("a scale from 0.25 to 1");
            if (!v) return std::nullopt;
            // Both ends are allowed, and 0.25 has an exact binary value, so typing the lower limit
            // itself is accepted.
            if (!parse_number(*v, o.scene_scale) || !(o.scene_scale >= 0.25f && o.scene_scale <= 1.0f)) {
                error = "--scene-scale: expected a scale from 0.25 to 1, such as 0.5, found '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--record") {
            auto v = value("a file path");
            if (!v) return std::nullopt;
            o.record = *v;
        } else if (a == "--replay") {
            auto v = value("a replay file");
            if (!v) return std::nullopt;
            o.replay = *v;
        } else if (a == "--until") {
            auto v = value("a frame number");
            if (!v) return std::nullopt;
            // Frames count from 1, which leaves 0 free to mean that no stopping frame was given;
            // the check against --replay below and run_replay both rely on that.
            if (!parse_number(*v, o.until) || o.until < 1) {
                error = "--until: expected a frame number from 1, found '" + *v + "'";
                return std::nullopt;
            }
        } else {
            // Arguments that belong to no option end up here as well, so a bare file name is
            // refused and not taken for a replay or a script.
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Pairs a flag with a pointer to its field, so one loop can check them and name the right flag
    // in the message. An empty path passes. With several bad paths, the first in this list is the
    // one reported, whatever their order on the command line.
    for (auto [flag, value] :
         {std::pair{"--store", &o.store_path}, std::pair{"--content", &o.content_dir},
          std::pair{"--report", &o.report_dir}, std::pair{"--script", &o.script},
          std::pair{"--screenshot", &o.screenshot}, std::pair{"--screenshot-dir", &o.screenshot_dir}}) {
        error = path_problem(flag, *value);
        if (!error.empty()) return std::nullopt;
    }
    // Comes after the length check, so the picture's path is known to be of a possible length by
    // the time it is examined. An empty answer means no objection.
    if (!o.screenshot.empty()) {
        error = command_line_screenshot_problem(o.screenshot, o.overwrite);
        if (!error.empty()) return std::nullopt;
    }
    if (o.overwrite && o.screenshot.empty()) {
        error = "--overwrite lets --screenshot replace its file; it needs --screenshot";
        return std::nullopt;
    }
    // The message names one option even when several clash, choosing in the order script,
    // screenshot, autoplay: with both --script and --autoplay it speaks of --script.
    if (o.check_content && (!o.script.empty() || !o.screenshot.empty() || o.autoplay)) {
        error = "--check-content only checks the content; it runs no game for " +
                std::string(!o.script.empty()       ? "--script"
                            : !o.screenshot.empty() ? "--screenshot"
                                                    : "--autoplay");
        return std::nullopt;
    }
    if (o.strict && o.script.empty()) {
        error = "--strict stops a script at its first error; it needs --script";
        return std::nullopt;
    }
    if (o.until && o.replay.empty()) {
        error = "--until stops a replay; it needs --replay";
        return std::nullopt;
    }
    // A replay brings its own inputs, so nothing else may drive the game or record it meanwhile.
    // --report and --until remain allowed beside it.
    if (!o.replay.empty() &&
        (o.autoplay || !o.script.empty() || !o.record.empty() || !o.screenshot.empty())) {
        error =
            "--replay plays a recorded session; it takes no --autoplay, --script, --record or --screenshot";
        return std::nullopt;
    }
    // --autoplay is left out of this test on purpose of the format: a session the game plays by
    // itself can be recorded like one played in the window.
    if (!o.record.empty() && (!o.script.empty() || !o.screenshot.empty() || o.check_content)) {
        error = "--record records a played session (the window or --autoplay), not a script or a picture";
        return std::nullopt;
    }
    // The report is built from a record of play, which either an autoplay or a replay can supply.
    if (!o.report_dir.empty() && !o.autoplay && o.replay.empty()) {
        error = "--report needs --autoplay or --replay";
        return std::nullopt;
    }
    // These two are tested before the need for --headless, so giving both without it is answered
    // with the clash and not with advice to add --headless.
    if (o.autoplay && !o.script.empty()) {
        error = "--autoplay and --script both drive the game; give one";
        return std::nullopt;
    }
    if (o.headless && !o.screenshot.empty()) {
        error =
            "--screenshot draws with the window's renderer and cannot run --headless; drop --headless, or "
            "take pictures of a headless run with the script command 'screenshot FILE'";
        return std::nullopt;
    }
    // A script that gets this far has no --autoplay, --replay or --record beside it, as the checks
    // above have turned those away, so adding --headless is the remaining step the message can
    // name.
    if (!o.headless && !o.script.empty() && !o.check_content) {
        error = "--script drives the headless run; add --headless (the window is played by hand)";
        return std::nullopt;
    }
    // `error` is empty here: the path loop and the screenshot check assign it even when they find
    // nothing, and whatever they do find returns earlier.
    return o;
}

}  // namespace gymfloor
