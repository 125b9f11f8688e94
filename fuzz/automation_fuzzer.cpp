// Arbitrary scripts through the automation surface of the real gym: every line must answer one line ("ok",
// a value, a state or "error: line N: ..."), and nothing may crash, hang or leak. One game is started per
// process and restarted for each input; the store lives in memory. Durations are narrowed so that one
// input stays short; the full ranges are checked by the automation tests.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/automation/automation.hpp"
#include "app/automation/state_snapshot.hpp"
#include "app/setup/game_setup.hpp"
#include "app/setup/options.hpp"

namespace {

constexpr std::size_t max_lines = 64;

struct Game {
    gymfloor::Options options;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<gymfloor::Automation> automation;

    Game() {
        options.headless = true;
        options.seed = 7;
        world = gymfloor::make_world(options);
        world->log().sink = [](const rt::LogEntry&) {};
        world->load_scene(0);
        gymfloor::track_customers(*world);
    }
    // A fresh surface per input: a quit or an fps of the last input does not carry over.
    void next_input() {
        world->reload_scene();
        world->log().clear();
        automation = std::make_unique<gymfloor::Automation>(*world, options);
        automation->limits.max_seconds = 2;
        automation->limits.max_frames = 120;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game game;
    game.next_input();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (std::size_t n = 1; n <= max_lines && std::getline(in, line); ++n) {
        const std::string answer = game.automation->execute(line, static_cast<int>(n));
        if (game.automation->quit_requested()) break;
        // An answer is one line: a newline inside it would desynchronise whoever reads the answers.
        if (answer.find('\n') != std::string::npos) std::abort();
        if (game.automation->last_failed() && answer.rfind("error: line " + std::to_string(n) + ": ", 0) != 0)
            std::abort();
    }
    return 0;
}
