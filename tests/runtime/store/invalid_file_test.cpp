// Files that are not a valid store are moved aside with their bytes intact, the store starts empty and the
// message says where the file went. A valid store is never moved.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <sqlite3.h>

#include "runtime/store/settings_store.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using testing_support::TempDir;

std::string read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void run_sql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct InvalidCase {
    const char* name;
    const char* problem;  // part of the message
    std::function<void(const std::filesystem::path&)> make;
};

class SettingsStoreInvalidFile : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(SettingsStoreInvalidFile, IsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    GetParam().make(file);
    const std::string original = read_bytes(file);

    rt::World world;
    auto& store = world.service<rt::SettingsStore>();
    const std::string message = store.open(file);

    const auto moved = store.moved_aside();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.parent_path(), file.parent_path());
    EXPECT_EQ(moved.filename().string().rfind("store.db.corrupt-", 0), 0u) << moved;
    EXPECT_EQ(read_bytes(moved), original) << "the moved file keeps every byte";
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(moved.string()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
    ASSERT_EQ(world.log().entries().size(), 1u);
    EXPECT_EQ(world.log().entries()[0].level, rt::LogLevel::Warning);
    EXPECT_EQ(world.log().entries()[0].text, message);

    EXPECT_TRUE(store.keys().empty());
    store.set_int("Money", 800);
    rt::SettingsStore reopened;
    EXPECT_EQ(reopened.open(file), "");
    EXPECT_EQ(reopened.get_int("Money"), 800);
    EXPECT_TRUE(reopened.moved_aside().empty());
}

const InvalidCase invalid_cases[] = {
    {"GarbageBytes", "not a SQLite database",
     [](const std::filesystem::path& f) {
         std::ofstream(f, std::ios::binary)
             << std::string("\x00\x01garbage\xff store bytes", 22) << std::string(5000, 'x');
     }},
    {"TextFile", "not a SQLite database",
     [](const std::filesystem::path& f) { std::ofstream(f) << "Money=800\n"; }},
    {"AnotherAppsDatabase", "some other SQLite database",
     [](const std::filesystem::path& f) {
         run_sql(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
     }},
    {"SettingsTableWithOtherColumns", "some other SQLite database",
     [](const std::filesystem::path& f) { run_sql(f, "CREATE TABLE settings (key TEXT, value TEXT);"); }},
    {"NewerFormat", "store format 2",
     [](const std::filesystem::path& f) {
         run_sql(
             f,
             "CREATE TABLE settings (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL) STRICT, WITHOUT "
             "ROWID; PRAGMA application_id = 1195791188; PRAGMA user_version = 2;");
     }},
    {"ExtraTrigger", "unexpected trigger",
     [](const std::filesystem::path& f) {
         run_sql(
             f,
             "CREATE TABLE settings (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL) STRICT, WITHOUT "
             "ROWID; PRAGMA application_id = 1195791188; PRAGMA user_version = 1;"
             "CREATE TRIGGER t AFTER INSERT ON settings BEGIN DELETE FROM settings; END;");
     }},
    {"TruncatedStore", "damaged",
     [](const std::filesystem::path& f) {
         {
             rt::SettingsStore store;
             store.open(f);
             for (int i = 0; i < 400; ++i) store.set_int("key-" + std::to_string(i), i);
             store.flush();
         }
         std::filesystem::remove(f.string() + "-wal");
         std::filesystem::remove(f.string() + "-shm");
         std::filesystem::resize_file(f, 4096 + 100);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreInvalidFile, ::testing::ValuesIn(invalid_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreFile, AnEmptyFileBecomesAStoreWithoutBeingMoved) {
    TempDir dir;
    const auto file = dir.write("store.db", "");
    rt::SettingsStore store;
    EXPECT_EQ(store.open(file), "");
    EXPECT_TRUE(store.moved_aside().empty());
    store.set_int("level", 2);
    EXPECT_EQ(store.get_int("level"), 2);
}

TEST(SettingsStoreFile, ASecondInvalidFileInTheSameSecondGetsItsOwnName) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    rt::SettingsStore store;
    dir.write("store.db", "first");
    store.open(file);
    const auto first = store.moved_aside();
    store.open_in_memory();  // let go of the fresh store before the file is replaced
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    dir.write("store.db", "second");
    store.open(file);
    const auto second = store.moved_aside();
    EXPECT_NE(first, second);
    EXPECT_EQ(read_bytes(first), "first");
    EXPECT_EQ(read_bytes(second), "second");
}

TEST(SettingsStoreFile, AFolderInTheWayIsAnErrorAndNothingIsMoved) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "store.db" / "inside");
    rt::SettingsStore store;
    EXPECT_THROW(store.open(dir.path() / "store.db"), rt::StoreError);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "store.db" / "inside"));
    EXPECT_TRUE(store.in_memory());
    store.set_int("still", 1);
    EXPECT_EQ(store.get_int("still"), 1) << "the store stays usable in memory";
}

}  // namespace
