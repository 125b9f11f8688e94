// The state line of real autoplayed sessions, compared key by key and byte by byte with the lines the game
// printed for the same sessions when the file was recorded: scripts, the browser page and recorded replays
// (whose checkpoints hash this line) read these keys and values. A change of the game's behaviour that
// moves these sessions re-records the file in the same commit (GYMFLOOR_RECORD_STATE_LINES=1 runs this test
// as a recorder), with the reason in the commit message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/state_line.hpp"
#include "app/autoplay/autoplay.hpp"
#include "frame/end_panel.hpp"
#include "frame/ui_manager.hpp"
#include "player/full_gym.hpp"
#include "tests/support/real_gym.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using nlohmann::json;

constexpr const char* kRecorded = "tests/app/fixtures/state_lines.jsonl";

struct Session {
    const char* name;
    unsigned seed;
    testing_support::StoredKeys keys;
    double seconds;
    int every;  // frames between two lines, at 20 fps
};

std::vector<Session> sessions() {
    testing_support::StoredKeys full;
    for (const auto& [key, value] : full_gym_purchases()) full.emplace_back(std::string(key), value);
    // One bike short of the full gym, so that the last purchase shows the end card.
    full.emplace_back("alinanBisikletSayisi", 7);
    full.emplace_back("FinishShown", 0);
    full.emplace_back("Money", 1700);
    return {
        // The first run: the title, the tutorial's hints and trainee, the first purchases.
        {"fresh store", 5, {}, 150, 500},
        // Regular play with money to spend.
        {"regular play", 3, {{"tutorial", 1}, {"Money", 2000}, {"AlinanDolapSayisi", 1}}, 90, 450},
        // The full gym: many customers in every line, the greeter and the bartender, the end card.
        {"full gym", 2, full, 90, 300},
    };
}

// Every line of every session, in order, each tagged with its session.
std::vector<std::string> play_sessions(const testing_support::TempDir& dir) {
    std::vector<std::string> lines;
    for (const auto& s : sessions()) {
        gymfloor::Options options;
        options.autoplay = true;
        auto world = testing_support::start_real_gym(options, dir.path() / (std::string(s.name) + ".db"),
                                                     s.seed, s.keys);
        if (!world) return {};
        gymfloor::track_customers(*world);
        gymfloor::AutoplaySession session(*world);
        // And the first frames of the end card, looked at on the panel itself.
        long long end_shown_at = -1;
        gymfloor::autoplay_for(*world, session, s.seconds, 20, [&] {
            const long long frame = world->time().frame;
            auto* ui = QelTemplate::UIManager::instance.get();
            if (end_shown_at < 0 && ui && ui->endPanel && ui->endPanel->object().active_in_hierarchy())
                end_shown_at = frame;
            if (frame % s.every == 0 || frame == end_shown_at || frame == end_shown_at + 10)
                lines.push_back(gymfloor::dump_state(*world));
        });
        lines.push_back(gymfloor::dump_state(*world));
    }
    return lines;
}

// The paths where two values differ, down to the leaves (a leaf differs when it prints differently: 1 and
// 1.0 are not the same line).
void differences(const json& want, const json& got, const std::string& at, std::vector<std::string>& out) {
    if (out.size() >= 20) return;
    if (want.is_object() && got.is_object()) {
        for (auto it = want.begin(); it != want.end(); ++it) {
            if (!got.contains(it.key()))
                out.push_back(at + "/" + it.key() + " is missing");
            else
                differences(it.value(), got.at(it.key()), at + "/" + it.key(), out);
        }
        for (auto it = got.begin(); it != got.end(); ++it)
            if (!want.contains(it.key())) out.push_back(at + "/" + it.key() + " is new");
        return;
    }
    if (want.is_array() && got.is_array() && want.size() == got.size()) {
        for (std::size_t i = 0; i < want.size(); ++i)
            differences(want[i], got[i], at + "/" + std::to_string(i), out);
        return;
    }
    if (want.dump() != got.dump()) out.push_back(at + ": " + want.dump() + " became " + got.dump());
}

TEST(StateLine, RealSessionsPrintTheRecordedLines) {
    testing_support::TempDir dir;
    const std::vector<std::string> lines = play_sessions(dir);
    ASSERT_FALSE(lines.empty());
    if (std::getenv("GYMFLOOR_RECORD_STATE_LINES")) {
        std::ofstream out(kRecorded, std::ios::binary);
        for (const auto& l : lines) out << l << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << kRecorded;
        GTEST_SKIP() << "recorded " << lines.size() << " lines into " << kRecorded;
    }
    std::ifstream in(kRecorded, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << kRecorded;
    std::vector<std::string> recorded;
    for (std::string l; std::getline(in, l);) recorded.push_back(l);
    ASSERT_EQ(lines.size(), recorded.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        const json want = json::parse(recorded[i]), got = json::parse(lines[i]);
        std::vector<std::string> diff;
        differences(want, got, "", diff);
        for (const auto& d : diff) ADD_FAILURE() << d;
        if (diff.empty()) {
            EXPECT_EQ(lines[i], recorded[i]) << "the same values, printed otherwise";
        }
    }
}

// The lines above are worth comparing only if they hold what a reader reads: customers in every line,
// purchases, a stuck trainee, events, and the end card.
TEST(StateLine, TheRecordedLinesCoverTheGame) {
    std::ifstream in(kRecorded, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << kRecorded;
    std::set<std::string> lines_seen;
    bool stuck = false, end_card = false, fired = false, sounds = false, pulses = false, pointer = false;
    for (std::string l; std::getline(in, l);) {
        const json s = json::parse(l);
        for (const auto& c : s["customers"])
            if (c["line"].is_string()) lines_seen.insert(c["line"].get<std::string>());
        for (const auto& st : s["stations"]) stuck = stuck || st["model"]["stuck"].get<bool>();
        end_card = end_card || s["end_card"] == "success";
        fired = fired || !s["fired"].empty();
        sounds = sounds || !s["sounds"].empty();
        pulses = pulses || !s["pulses"].empty();
        for (const auto& [name, p] : s["pointers"].items()) pointer = pointer || p["shown"].get<bool>();
    }
    EXPECT_EQ(lines_seen, (std::set<std::string>{"Bekleyenler", "Giyinenler", "Drinkers", "Working"}));
    EXPECT_TRUE(stuck);
    EXPECT_TRUE(end_card);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(sounds);
    EXPECT_TRUE(pulses);
    EXPECT_TRUE(pointer);
}

}  // namespace
