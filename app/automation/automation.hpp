// The automation surface: one command a line, one answer line each, so that tests and outside tools can
// drive the real game headless. Commands and state fields are a public interface: add, never rename.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/setup/options.hpp"
#include "runtime/core/world.hpp"

namespace gymfloor {

// How much one command may ask for. A script that wants more says so in several commands; a value out of
// range is an error, so a typo cannot freeze a run for years.
struct AutomationLimits {
    double max_seconds = 3600;         // run S and walk NAME S: at most one game hour
    long long max_frames = 1'000'000;  // frames N
};

class Automation {
  public:
    Automation(rt::World& world, const Options& options);

    // Runs one line; returns the answer line ("ok", a value, a JSON state, or "error: line N: ...").
    // Blank lines and comments return an empty string and print nothing.
    std::string execute(const std::string& line, int line_number);
    bool quit_requested() const { return quit_; }
    bool last_failed() const { return last_failed_; }

    // Reads commands until the end of input or quit; answers are flushed line by line. Returns the exit
    // status: 0, 1 when strict and a command failed, 2 at a line too long for any script (the error,
    // naming `source` and the line, is the last answer).
    int run_script(std::istream& in, std::ostream& out, bool strict, std::string_view source = "the script");

    double frame_dt() const { return frame_dt_; }
    // Tools that drive many short scripts (the fuzzers) narrow these.
    AutomationLimits limits;
    void advance_frames(long long n);

    // Renders the current view into a PNG; set by the window app where a renderer runs.
    std::function<bool(const std::string& file, std::string& error)> screenshot;

  private:
    std::string cmd_walk(const std::vector<std::string>& args);
    // A duration argument within limits; throws the command's error otherwise.
    double seconds_arg(const std::string& text, const char* command) const;
    std::string cmd_press(const std::string& name);
    void show_first_frame();
    rt::Object* avatar() const;

    rt::World& world_;
    Options options_;
    double frame_dt_;
    bool quit_ = false;
    bool last_failed_ = false;
};

}  // namespace gymfloor
