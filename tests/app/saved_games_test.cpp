// Saves written by earlier builds open in this one and play on. tests/fixtures/stores holds a store of each
// format version, each the end state of a session its build played (its README says how each was made),
// with the keys it holds beside it in a .keys file, as SQLite read them from the file when it was made.
// Each is opened by the game as it starts (brought up to date when its format is an earlier one), must hold
// every one of those keys, rebuild the gym they describe, and play a session that replays exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/automation.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/replay/replay_file.hpp"
#include "app/replay/replay_session.hpp"
#include "app/setup/game_setup.hpp"
#include "app/setup/options.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/store/store_schema.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using Keys = std::vector<std::pair<std::string, int>>;

const fs::path fixtures = "tests/fixtures/stores";

// The saved names of the purchase counts, by the family the state line names. Saves depend on them, so
// they are spelled here rather than taken from the game's table.
const std::map<std::string, std::string> family_counts = {{"treadmill", "alinanKosuBandiSayisi"},
                                                          {"bike", "alinanBisikletSayisi"},
                                                          {"bench", "alinanBencPressSayisi"},
                                                          {"dumbbell", "alinanDumbellSayisi"}};
const std::map<std::string, int> family_sizes = {
    {"treadmill", 8}, {"bike", 8}, {"bench", 6}, {"dumbbell", 6}};

Keys read_keys_file(const fs::path& file) {
    Keys out;
    std::ifstream in(file);
    EXPECT_TRUE(in) << "no " << file;
    std::string key;
    int value = 0;
    while (in >> key >> value) out.emplace_back(key, value);
    std::sort(out.begin(), out.end());
    return out;
}

// The format a store file holds, read from its header (SQLite's user version, four bytes at offset 60)
// rather than by SQLite, which would leave a log and its index beside a fixture in the source folder.
int format_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[64] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return -1;
    return header[60] << 24 | header[61] << 16 | header[62] << 8 | header[63];
}

std::vector<fs::path> fixture_stores() {
    std::vector<fs::path> out;
    std::error_code error;  // run from elsewhere than the source folder: no cases, and the test above fails
    for (const auto& e : fs::directory_iterator(fixtures, error))
        if (e.path().extension() == ".db") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

int get(const Keys& keys, const std::string& key) {
    for (const auto& [k, v] : keys)
        if (k == key) return v;
    return 0;
}

TEST(SavedGames, ThereIsAStoreOfEveryFormatVersion) {
    std::map<int, std::vector<std::string>> by_format;
    for (const auto& file : fixture_stores()) {
        const int format = format_of(file);
        by_format[format].push_back(file.filename().string());
        EXPECT_EQ(file.filename().string().rfind("format" + std::to_string(format) + "-", 0), 0u)
            << file << " holds format " << format << "; its name starts with the format it holds";
        EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(".keys"))) << file << " has no .keys file";
    }
    for (int format = 1; format <= rt::store_schema::game_format().current; ++format)
        EXPECT_FALSE(by_format[format].empty())
            << "no store of format " << format << " in " << fixtures << ": add one made by that build";
}

class SavedGame : public ::testing::TestWithParam<fs::path> {
  protected:
    testing_support::TempDir dir;
};

// How many stations of each family the gym shows after its first frame on `options`' store.
std::map<std::string, int> stations_shown(const gymfloor::Options& options) {
    std::string error;
    auto world = gymfloor::start_game(options, error);
    EXPECT_TRUE(world) << error;
    std::map<std::string, int> shown;
    if (!world) return shown;
    world->step_frame(1.0 / 60);  // the layout is rebuilt as the scene starts
    gymfloor::Automation automation(*world, options);
    const auto state = nlohmann::json::parse(automation.execute("state", 1));
    for (const auto& station : state.at("stations"))
        if (station.at("active").get<bool>()) ++shown[station.at("family").get<std::string>()];
    return shown;
}

TEST_P(SavedGame, OpensWithEveryKeyRebuildsTheGymAndPlaysAReplayableSession) {
    const fs::path original = GetParam();
    const Keys expected = read_keys_file(fs::path(original).replace_extension(".keys"));
    ASSERT_FALSE(expected.empty());
    const int format = format_of(original);
    const bool past_first_run = get(expected, "tutorial") == 1;
    gymfloor::Options options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 11;
    const fs::path store = dir.path() / "store.db";
    options.store_path = store.string();

    // The gym shows the saved purchases once the first run is over (a first run starts over whole).
    fs::copy_file(original, store);
    const auto shown = stations_shown(options);
    for (const auto& [family, key] : family_counts) {
        const auto it = shown.find(family);
        EXPECT_EQ(it == shown.end() ? 0 : it->second,
                  past_first_run ? std::min(get(expected, key), family_sizes.at(family)) : 0)
            << family;
    }

    // Afresh: the game's start opens it as it opens a player's store, and finds every key as the old
    // build saved it; a session played on it replays to the same state at every checkpoint.
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    fs::copy_file(original, store);
    const fs::path replay = dir.path() / "session.replay";
    {
        std::string error;
        Keys found;
        auto world = gymfloor::start_game(options, error, &found);
        ASSERT_TRUE(world) << error;
        EXPECT_EQ(found, expected);
        const bool outdated = format < rt::store_schema::game_format().current;
        EXPECT_EQ(fs::exists(store.string() + ".v" + std::to_string(format)), outdated)
            << "the store as it was is kept when, and only when, it was brought up to date";
        gymfloor::replay::Recorder recorder;
        ASSERT_TRUE(recorder.begin(*world, replay.string(), options.seed, found, error)) << error;
        {
            gymfloor::AutoplaySession session(*world);
            constexpr double fps = 60;
            gymfloor::autoplay_for(*world, session, 30, fps, [&] { recorder.after_frame(1.0 / fps); });
        }
        recorder.end();
    }
    gymfloor::Options playback;
    playback.headless = true;
    playback.replay = replay.string();
    EXPECT_EQ(gymfloor::replay::run_replay(playback), 0);

    // What was saved before is still there after play. Past the first run counts and flags only grow.
    rt::SettingsStore after;
    after.open(store);
    for (const auto& [key, value] : expected) {
        EXPECT_TRUE(after.has(key)) << key;
        if (past_first_run && key != "Money" && key != "BirikenPara") {
            EXPECT_GE(after.get_int(key), value) << key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SavedGame, ::testing::ValuesIn(fixture_stores()), [](const auto& info) {
    std::string name = info.param.stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

}  // namespace
