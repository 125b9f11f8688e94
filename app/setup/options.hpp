// The gymfloor command line's options: what every tool of the game is started with.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gymfloor {

// The longest run --seconds asks for: a day of game time.
inline constexpr double kMaxRunSeconds = 86400;

struct Options {
    bool headless = false;
    bool check_content = false;
    bool help = false;
    bool version = false;
    double seconds = 60;
    bool seconds_given = false;
    unsigned long long seed = 1;
    double fps = 60;
    std::string store_path;   // empty: the user's data folder
    std::string content_dir;  // empty: the default content folder
    std::string script;       // empty: no script; "-": standard input
    bool strict = false;
    std::string screenshot;
    bool overwrite = false;      // --screenshot may replace an existing file
    std::string screenshot_dir;  // where a script's pictures go; empty: the default screenshot folder  //
                                 // write one image after `seconds` and exit
    bool autoplay = false;       // the game plays itself
    std::string report_dir;      // where the autoplay writes its report; empty: the summary only
    int window_w = 540, window_h = 960;
    // Share of the window's pixels the 3D scene is drawn at (the UI always at the window's own);
    // 0: automatic, about a megapixel at most.
    float scene_scale = 0;
    std::string record;         // write a replay of the session here
    std::string replay;         // play this replay back instead of a session
    long long until = 0;        // with --replay: stop after this frame; 0: play it all
};

// Parses argv; on a bad flag or value returns nullopt and sets `error` to a one-line message.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace gymfloor
