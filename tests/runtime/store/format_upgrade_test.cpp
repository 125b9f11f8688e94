// Stores of an earlier format are brought up to date as they open: every step in one transaction, the
// store as it was kept beside it as "<file>.v<N>" and read back first. A step that fails leaves the store
// byte for byte as it was. The game itself has one format so far; these tests give the store a made-up
// history of three formats to bring a store through.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "runtime/store/settings_store.hpp"
#include "runtime/store/store_schema.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using Keys = std::vector<std::pair<std::string, int>>;
using rt::store_schema::Format;
using rt::store_schema::Migration;

// The number is the format the step starts from, so this one leads from 1 to 2. The text is the
// description that a failure quotes in brackets.
const Migration rename_pile{1, "the desk pile's new name",
                            "UPDATE settings SET key = 'DeskPile' WHERE key = 'BirikenPara';"};
// GLOB minds case: of the saved keys it matches alinanBisikletSayisi (1) and alinanKosuBandiSayisi
// (3) but not AlinanDolapSayisi, so Stations becomes 4. With no match sum() is NULL, which the NOT
// NULL column would reject; coalesce makes it 0.
const Migration count_stations{2, "one count of all stations",
                               "INSERT INTO settings (key, value) SELECT 'Stations', coalesce(sum(value), 0) "
                               "FROM settings WHERE key GLOB 'alinan*';"};
// The format to reach, then the steps towards it.
const Format format_two{2, {rename_pile}};
const Format format_three{3, {rename_pile, count_stations}};

// In byte order, capitals before small letters, as ORDER BY key returns them; whole lists are
// compared, so the order counts.
const Keys saved = {{"AlinanDolapSayisi", 2},    {"BirikenPara", 7},           {"Money", 1234},
                    {"alinanBisikletSayisi", 1}, {"alinanKosuBandiSayisi", 3}, {"tutorial", 1}};

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the file holds, read with SQLite alone: its format and its keys.
struct Raw {
    // Stays -1 when the format cannot be read, which matches none of the expected versions.
    int version = -1;
    Keys keys;
};

// Goes around SettingsStore because opening a store through it may upgrade the file, and the tests
// need to see what is there. The connection is read-only for the same reason.
Raw read_raw(const fs::path& file) {
    Raw out;
    sqlite3* db = nullptr;
    // An EXPECT, as an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << file;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        out.version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    // If there is no settings table the prepare fails and the list stays empty.
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings ORDER BY key", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out.keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                  sqlite3_column_int(st, 1));
    // Comes before the close, which SQLite refuses while a statement is open. Finalizing a null
    // statement does nothing, so a failed prepare needs no branch.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// A store of the game's format (1) holding `keys`, everything in the main file.
void write_format_one(const fs::path& file, const Keys& keys) {
    // No use_format() here, so the store has the game's own format and not the made-up history.
    rt::SettingsStore store;
    store.open(file);
    for (const auto& [key, value] : keys) store.set_int(key, value);
    // Brings the log into the main file, which the tests then read or copy on its own.
    store.flush();
}

// Works on its own copy and sorts it again, so that Stations lands between Money and the keys in
// small letters.
Keys with(Keys keys, const std::pair<std::string, int>& added) {
    keys.push_back(added);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// What rename_pile does in SQL, done to a plain list. It sorts again because a new name may belong
// in another place.
Keys renamed_pile(Keys keys) {
    for (auto& [key, value] : keys)
        if (key == "BirikenPara") key = "DeskPile";
    std::sort(keys.begin(), keys.end());
    return keys;
}

struct StartCase {
    const char* name;
    int version;    // the format the store starts in
    Keys expected;  // the keys once at format 3
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class FromEachEarlierFormat : public ::testing::TestWithParam<StartCase> {
  protected:
    TempDir dir;
};

// Both starts must end with the same keys: a store at format 2 has the rename behind it and gets
// just the count, 1 + 3 = 4. The rows are computed from `saved`, which therefore has to be defined
// above them.
const StartCase start_cases[] = {
    {"FormatOne", 1, with(renamed_pile(saved), {"Stations", 4})},
    {"FormatTwo", 2, with(renamed_pile(saved), {"Stations", 4})},
};

TEST_P(FromEachEarlierFormat, OpensWithEveryStepAppliedAndTheStoreAsItWasKept) {
    const StartCase& c = GetParam();
    const fs::path file = dir.path() / "store.db";
    write_format_one(file, saved);
    // A store of format 2 is made by a real upgrade from format 1.
    if (c.version == 2) {
        rt::SettingsStore store;
        store.use_format(format_two);
        store.open(file);
        store.flush();
        // Takes away the copy kept by that preparation, so the one found later comes from the open
        // under test.
        fs::remove(store.kept_before_upgrade());
    }
    // Read before the upgrade, as what the kept copy must hold.
    const Raw before = read_raw(file);
    ASSERT_EQ(before.version, c.version);

    rt::SettingsStore store;
    store.use_format(format_three);
    EXPECT_EQ(store.open(file), "") << "bringing a store up to date is no warning";
    EXPECT_EQ(store.keys(), c.expected);
    const fs::path kept = dir.path() / ("store.db.v" + std::to_string(c.version));
    EXPECT_EQ(store.kept_before_upgrade(), kept);
    const Raw copy = read_raw(kept);
    EXPECT_EQ(copy.version, c.version);
    EXPECT_EQ(copy.keys, before.keys);
    EXPECT_FALSE(fs::exists(kept.string() + "-wal")) << "the copy is one file";

    // The store goes on as a store of the new format; the next open finds nothing to do.
    store.set_int("Money", 99);
    // Lets go of the file before it is read from outside.
    store.open_in_memory();
    EXPECT_EQ(read_raw(file).version, 3);
    rt::SettingsStore again;
    again.use_format(format_three);
    again.open(file);
    // An empty path means that this open upgraded nothing.
    EXPECT_TRUE(again.kept_before_upgrade().empty());
    EXPECT_EQ(again.get_int("Money"), 99);
    EXPECT_EQ(again.get_int("DeskPile"), 7);
    EXPECT_FALSE(again.has("BirikenPara"));
    EXPECT_EQ(read_raw(kept).keys, before.keys) << "the copy stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Cases, FromEachEarlierFormat, ::testing::ValuesIn(start_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailingCase {
    const char* name;
    Format format;
    const char* message;
};

void PrintTo(const FailingCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedUpgrade : public ::testing::TestWithParam<FailingCase> {
  protected:
    TempDir dir;
};

// Except for StepThatAddsATable, each row has a rename that works before the trouble, so the
// rename must be undone too. StepThatLeavesNoStore runs without an SQL error and is caught by the
// check of the result. MissingStep aims at 3 but has just the step from 1.
const FailingCase failing_cases[] = {
    {"StepThatFails",
     {3, {rename_pile, {2, "a table that is not there", "UPDATE purchases SET count = 0;"}}},
     "the step from store format 2 (a table that is not there) failed: no such table: purchases"},
    {"StepThatLeavesNoStore",
     {3,
      {rename_pile,
       {2, "a table of other columns",
        "DROP TABLE settings; CREATE TABLE settings (key TEXT, value TEXT);"}}},
     "the steps left no store of store format 3"},
    {"StepThatAddsATable",
     {2, {{1, "a table of its own", "CREATE TABLE extra (x INTEGER);"}}},
     "unexpected table 'extra'"},
    {"MissingStep", {3, {rename_pile}}, "this build has no step from store format 2"},
};

TEST_P(FailedUpgrade, LeavesTheStoreByteForByteAndNoCopy) {
    const FailingCase& c = GetParam();
    const fs::path file = dir.path() / "store.db";
    write_format_one(file, saved);
    // Taken once the writing store is gone, so the file is at rest.
    const std::string bytes = read_bytes(file);
    {
        rt::SettingsStore store;
        store.use_format(c.format);
        try {
            store.open(file);
            // Reached only if open() did not throw; it records the failure and the test goes on.
            ADD_FAILURE() << "opened";
        } catch (const rt::StoreError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            EXPECT_NE(what.find("left as it is"), std::string::npos) << what;
        }
        EXPECT_TRUE(store.in_memory());
    }
    // Read after the block, when the store that failed to upgrade has been destroyed.
    EXPECT_EQ(read_bytes(file), bytes);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir.path())) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"store.db"}) << "no copy, log or temporary file is left";
    // Opened in the game's own format, the store still works and has its old keys.
    rt::SettingsStore game;
    game.open(file);
    EXPECT_EQ(game.keys(), saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedUpgrade, ::testing::ValuesIn(failing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatUpgrade, TheCopyHoldsWritesThatWereStillOnlyInTheLog) {
    // A store killed before its log was folded in: the main file alone lacks the last writes.
    TempDir dir;
    const fs::path scratch = dir.path() / "scratch";
    fs::create_directories(scratch);
    {
        rt::SettingsStore store;
        store.open(scratch / "store.db");
        store.set_ints({{"Money", 1234}, {"tutorial", 1}});
        // Puts Money at 1234 into the main file; the 5678 written next is still in the log when
        // the files are copied.
        store.flush();
        store.set_int("Money", 5678);
        // Copied while the store is open, since closing it could fold the log in. SQLite rebuilds
        // the -shm index from the log, so that file is not needed.
        fs::copy_file(scratch / "store.db", dir.path() / "store.db");
        fs::copy_file(scratch / "store.db-wal", dir.path() / "store.db-wal");
    }
    const fs::path file = dir.path() / "store.db";
    rt::SettingsStore store;
    store.use_format(format_two);
    store.open(file);
    EXPECT_EQ(store.get_int("Money"), 5678);
    const Raw copy = read_raw(dir.path() / "store.db.v1");
    // A copy of the main file alone would show 1234 here.
    EXPECT_EQ(copy.keys, (Keys{{"Money", 5678}, {"tutorial", 1}}));
}

TEST(FormatUpgrade, ACopyLeftByAnEarlierTryIsTakenAndSomeoneElsesFileIsLeftAlone) {
    TempDir dir;
    const fs::path file = dir.path() / "store.db";
    write_format_one(file, saved);
    // An earlier try made the copy and was killed before its transaction committed.
    fs::copy_file(file, dir.path() / "store.db.v1");
    // Compared after the upgrade to show that the copy was taken over and not written again.
    const std::string copy_bytes = read_bytes(dir.path() / "store.db.v1");
    {
        rt::SettingsStore store;
        store.use_format(format_two);
        store.open(file);
        // The name without a suffix shows that the copy was recognised as this store's; otherwise
        // it would be "store.db.v1-2", like the other store's below.
        EXPECT_EQ(store.kept_before_upgrade(), dir.path() / "store.db.v1");
    }
    EXPECT_EQ(read_bytes(dir.path() / "store.db.v1"), copy_bytes);

    // A file of that name that is not this store stays as it is; the copy takes the next name.
    const fs::path other = dir.path() / "other.db";
    write_format_one(other, {{"Money", 1}});
    // Takes the name the copy would have, with content that is no store at all.
    std::ofstream(dir.path() / "other.db.v1") << "notes of mine";
    rt::SettingsStore store;
    store.use_format(format_two);
    store.open(other);
    EXPECT_EQ(store.kept_before_upgrade(), dir.path() / "other.db.v1-2");
    EXPECT_EQ(read_bytes(dir.path() / "other.db.v1"), "notes of mine");
    EXPECT_EQ(read_raw(dir.path() / "other.db.v1-2").keys, (Keys{{"Money", 1}}));
}

}  // namespace
