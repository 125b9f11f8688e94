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
#include <sqlite3.h>

#include "app/autoplay.hpp"
#include "app/automation.hpp"
#include "app/cli.hpp"
#include "app/game_setup.hpp"
#include "app/replay/replay_file.hpp"
#include "app/replay/replay_session.hpp"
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
const std::map<std::string, int> family_sizes = {{"treadmill", 8}, {"bike", 8}, {"bench", 6}, {"dumbbell", 6}};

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

int format_of(const fs::path& file) {
    sqlite3* db = nullptr;
    int version = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return version;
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

TEST_P(SavedGame, OpensWithEveryKeyRebuildsTheGymAndPlaysAReplayableSession) {
    const fs::path original = GetParam();
    const Keys expected = read_keys_file(fs::path(original).replace_extension(".keys"));
    ASSERT_FALSE(expected.empty());
    const fs::path store = dir.path() / "store.db";
    fs::copy_file(original, store);
    const int format = format_of(original);

    // The game's start opens it as it opens a player's store, and finds every key as the old build saved it.
    gymfloor::Options options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 11;
    options.store_path = store.string();
    std::string error;
    Keys found;
    auto world = gymfloor::start_game(options, error, &found);
    ASSERT_TRUE(world) << error;
    EXPECT_EQ(found, expected);
    const bool outdated = format < rt::store_schema::game_format().current;
    EXPECT_EQ(fs::exists(store.string() + ".v" + std::to_string(format)), outdated)
        << "the store as it was is kept when, and only when, it was brought up to date";

    // The gym is rebuilt from the saved purchases once the first run is over.
    gymfloor::Automation automation(*world, options);
    const auto state = nlohmann::json::parse(automation.execute("state", 1));
    std::map<std::string, int> shown;
    for (const auto& station : state.at("stations"))
        if (station.at("active").get<bool>()) ++shown[station.at("family").get<std::string>()];
    if (get(expected, "tutorial") == 1)
        for (const auto& [family, key] : family_counts)
            EXPECT_EQ(shown[family], std::min(get(expected, key), family_sizes.at(family))) << family;

    // A session played on it replays to the same state at every checkpoint.
    const fs::path replay = dir.path() / "session.replay";
    gymfloor::replay::Recorder recorder;
    ASSERT_TRUE(recorder.begin(*world, replay.string(), options.seed, found, error)) << error;
    gymfloor::AutoplaySession session(*world);
    constexpr double fps = 60;
    gymfloor::autoplay_for(*world, session, 30, fps, [&] { recorder.after_frame(1.0 / fps); });
    recorder.end();
    world.reset();

    gymfloor::Options playback;
    playback.headless = true;
    playback.replay = replay.string();
    EXPECT_EQ(gymfloor::replay::run_replay(playback), 0);

    // What was saved before is still there after play; counts and flags only grow.
    rt::SettingsStore after;
    after.open(store);
    for (const auto& [key, value] : expected) {
        EXPECT_TRUE(after.has(key)) << key;
        if (key != "Money" && key != "BirikenPara") EXPECT_GE(after.get_int(key), value) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SavedGame, ::testing::ValuesIn(fixture_stores()), [](const auto& info) {
    std::string name = info.param.stem().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                    '_');
    return name;
});

}  // namespace
