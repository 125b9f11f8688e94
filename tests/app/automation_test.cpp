// The automation surface driving the real gym headless: every command answers one line, errors name the
// line, state reflects what the script did, and the same inputs give the same output byte for byte.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/automation/automation.hpp"
#include "app/automation/state_snapshot.hpp"
#include "app/setup/game_setup.hpp"
#include "app/setup/options.hpp"
#include "tests/support/real_gym.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using nlohmann::json;

class AutomationTest : public ::testing::Test {
  protected:
    // A fresh game on a store file of its own.
    std::unique_ptr<rt::World> start(const std::string& store_name = "store.db", unsigned seed = 7) {
        auto world = testing_support::start_real_gym(options, dir.path() / store_name, seed);
        if (world) gymfloor::track_customers(*world);
        return world;
    }
    // Runs `script` as a headless run would, with pictures written where a display allows.
    std::string run(const std::string& script, const std::string& store_name = "store.db", unsigned seed = 7,
                    bool strict = false, int* status = nullptr) {
        auto world = start(store_name, seed);
        if (!world) return "";
        gymfloor::Automation automation(*world, options);
        std::istringstream in(script);
        std::ostringstream out;
        const int rc = automation.run_script(in, out, strict);
        if (status) *status = rc;
        for (auto& e : world->log().entries()) EXPECT_NE(e.level, rt::LogLevel::Error) << e.text;
        return out.str();
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

    testing_support::TempDir dir;
    gymfloor::Options options;
};

TEST_F(AutomationTest, SameSeedStoreAndScriptGiveTheSameOutput) {
    const std::string script =
        "press StartButton\nrun 3\nstick 1 0\nrun 1.5\nstick 0 0\nrun 20\nstate\nwalk BuyDolap 10\nrun "
        "5\nstate\n";
    const std::string a = run(script, "a.db", 11);
    const std::string b = run(script, "b.db", 11);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(AutomationTest, EveryCommandAnswersOneLine) {
    struct Case {
        const char* line;
        const char* answer;  // prefix of the expected answer
    } cases[] = {
        {"run 0.5", "ok"},
        {"frames 3", "ok"},
        {"fps 30", "ok"},
        {"stick 0.5 -1", "ok"},
        {"stick 0 0", "ok"},
        {"goto Kasa", "ok"},
        {"press StartButton", "ok"},
        {"key space", "ok"},
        {"tap 540 960", "ok"},
        {"store set Probe 41", "ok"},
        {"store get Probe", "41"},
        {"store get Nothing", "missing"},
        {"state", "{"},
        {"screenshot", "error: line 14: usage: screenshot NAME [replace]"},
        {"restart", "ok"},
        {"press StartButton", "ok"},  // the joystick lives on the game panel
        {"walk Kasa 20", "ok"},
        {"run -1", "error: line 18: run: expected a number of seconds from 0 to 3600"},
        {"frames x", "error: line 19: frames: expected a whole number of frames from 0 to 1000000"},
        {"fps 0", "error: line 20: fps:"},
        {"stick 2 0", "error: line 21: stick: expected two numbers in [-1, 1]"},
        {"goto Nowhere", "error: line 22: no active object named 'Nowhere'"},
        {"press Nowhere", "error: line 23: no active object named 'Nowhere'"},
        {"store set Key notanumber", "error: line 24: store set: expected a 32-bit integer value"},
        {"dance", "error: line 25: unknown command 'dance'"},
        {"run", "error: line 26: usage: run SECONDS"},
        // One command runs at most an hour of game time: beyond it (or past what a number can hold) the
        // line is refused instead of doing nothing or running for years.
        {"run 2e17", "error: line 27: run: expected a number of seconds from 0 to 3600"},
        {"run 1e12", "error: line 28: run:"},
        {"run 3600.5", "error: line 29: run:"},
        {"run nan", "error: line 30: run:"},
        {"run inf", "error: line 31: run:"},
        {"run 1e400", "error: line 32: run:"},
        {"frames 9223372036854775807", "error: line 33: frames: expected a whole number of frames"},
        {"frames 1000001", "error: line 34: frames:"},
        {"walk Kasa 1e300", "error: line 35: walk: expected a number of seconds from 0 to 3600"},
        {"walk Kasa -1", "error: line 36: walk:"},
        {"walk Kasa 0", "ok"},  // already inside
        {"quit", "ok"},
    };
    std::string script = "";
    for (auto& c : cases) script += std::string(c.line) + "\n";
    script += "state\n";  // after quit: never answered
    const auto answers = lines(run(script));
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].rfind(cases[i].answer, 0), 0u) << cases[i].line << " -> " << answers[i];
}

TEST_F(AutomationTest, CommentsAndBlankLinesAreSkippedAndStrictStops) {
    int status = 0;
    const auto answers = lines(run("# a comment\n\nrun 0.1\nbogus\nrun 0.1\n", "s.db", 7, true, &status));
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "error: line 4: unknown command 'bogus'"}));
    EXPECT_EQ(status, 1);
}

TEST_F(AutomationTest, StateReflectsStoreAndRestart) {
    const auto answers = lines(run("store set Money 1234\nrestart\nrun 0.5\nstate\n"));
    ASSERT_EQ(answers.size(), 4u);
    const json state = json::parse(answers[3]);
    EXPECT_EQ(state["store"]["Money"], 800);      // the first run grants 800 again at the restart
    EXPECT_LT(state["time"].get<double>(), 0.6);  // time counts from the reload
    for (const char* field : {"time",          "frame",         "seed",           "store",
                              "panels",        "end_card",      "level_text",     "frame_money_text",
                              "money_text",    "settings_open", "sound_icon",     "vibration_icon",
                              "player",        "help_button",   "camera",         "zones",
                              "stations",      "lockers",       "bartender",      "greeter",
                              "hall_zone",     "greeter_zone",  "bartender_zone", "turnstile",
                              "changing_room", "drink_bar",     "cash_desk",      "stuck_count",
                              "stuck_text",    "pointers",      "customers",      "tutorial",
                              "doors",         "fired",         "sounds"})
        EXPECT_TRUE(state.contains(field)) << field;
    EXPECT_EQ(state["stations"].size(), 28u);
}

TEST_F(AutomationTest, ThePlayerReadsAsMovingOnlyWhileTheStickMovesIt) {
    // The avatar starts at rest: before its first step, after a restart, and once the stick lets go.
    const auto answers =
        lines(run("state\npress StartButton\nrun 1\nstick 1 0\nframes 2\nstate\nstick 0 0\n"
                  "frames 1\nstate\nrestart\nstate\n"));
    ASSERT_EQ(answers.size(), 11u);
    const std::pair<std::size_t, bool> cases[] = {{0, false}, {5, true}, {8, false}, {10, false}};
    for (const auto& [line, moving] : cases)
        EXPECT_EQ(json::parse(answers[line])["player"]["moving"], moving) << "answer " << line;
}

TEST_F(AutomationTest, WalkReachesAZoneAndGotoPlacesTheAvatar) {
    const auto answers =
        lines(run("press StartButton\nrun 1\nwalk BuyDolap 20\nstate\ngoto Kasa\nframes 2\nstate\n"));
    ASSERT_EQ(answers.size(), 7u);
    EXPECT_EQ(answers[2], "ok");
    const json at_kasa = json::parse(answers[6]);
    const json first = json::parse(answers[3]);
    EXPECT_NE(first["player"]["pos"], at_kasa["player"]["pos"]);
}

}  // namespace
