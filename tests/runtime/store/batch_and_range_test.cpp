// Writes that belong together, values beyond int, and writes the file refuses: a batch is all or nothing,
// an out-of-range value reads as the nearest int and is reported once, and a refused write leaves both
// the file and what the game reads as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>

#include <sqlite3.h>

#include "runtime/store/settings_store.hpp"
#include "runtime/store/store_errors.hpp"
#include "tests/support/store_write_lock.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using testing_support::TempDir;

// Runs SQL on a connection of its own, past the store. A failed ASSERT returns from this helper
// only, so the calling test goes on.
void run_sql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Reads what the file itself holds, as 64 bits and past the store's narrowing to int; -1 means the
// key has no row.
std::int64_t raw_value(const std::filesystem::path& file, const char* key) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so key must stay alive until
    // the statement is finalized.
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    const std::int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

TEST(SettingsStoreBatch, WritesEveryEntryTogetherAndTheLastEntryForAKeyWins) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    {
        // This store is gone at the end of the block, so the values read after reopening can only
        // come from the file.
        rt::SettingsStore store;
        store.open(file);
        store.set_ints({{"Money", 650}, {"alinanKosuBandiSayisi", 1}});
        // The same key twice in one batch: entries apply in order, so Money ends at 2, and the
        // empty batch after it changes nothing.
        store.set_ints({{"Money", 1}, {"Money", 2}});
        store.set_ints(std::vector<rt::StoreEntry>{});
        EXPECT_EQ(store.get_int("Money"), 2);
        EXPECT_EQ(store.get_int("alinanKosuBandiSayisi"), 1);
    }
    rt::SettingsStore reopened;
    reopened.open(file);
    EXPECT_EQ(reopened.get_int("Money"), 2);
    EXPECT_EQ(reopened.get_int("alinanKosuBandiSayisi"), 1);
}

TEST(SettingsStoreBatch, AWriteRefusedByALockLeavesFileAndReadsAsTheyWereAndWorksOnceTheLockIsGone) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    rt::SettingsStore store;
    store.open(file);
    store.set_ints({{"Money", 800}, {"AlinanDolapSayisi", 2}});

    // Taken only after the starting values are written, since the lock would refuse that write
    // too.
    StoreWriteLock lock(file);
    std::string error;
    // Caught by hand because the message is checked as well; if nothing is thrown, error stays
    // empty and both searches below fail.
    try {
        store.set_ints({{"Money", 650}, {"AlinanDolapSayisi", 3}});
    } catch (const rt::StoreError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    // Both keys are checked, since a half-applied batch would show as 650 or 3 in one of them.
    EXPECT_EQ(store.get_int("Money"), 800) << "what the game reads did not move";
    EXPECT_EQ(store.get_int("AlinanDolapSayisi"), 2);
    EXPECT_THROW(store.set_int("Money", 1), rt::StoreError);

    lock.release();
    // The same batch on the same open store: a refused write must not leave it unable to write
    // again.
    store.set_ints({{"Money", 650}, {"AlinanDolapSayisi", 3}});
    EXPECT_EQ(raw_value(file, "Money"), 650);
    EXPECT_EQ(raw_value(file, "AlinanDolapSayisi"), 3);
}

TEST(SettingsStoreRange, AValueBeyondIntReadsAsTheNearestIntIsReportedOnceAndKeptUntilWritten) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    { rt::SettingsStore().open(file); }
    // The settings table must already exist, which is why a store was opened on the file first.
    // 3000000000 lies above INT_MAX (2147483647) and -9000000000 below INT_MIN; 5 fits and must
    // cause no warning.
    run_sql(file, "INSERT INTO settings VALUES ('Money', 3000000000), ('low', -9000000000), ('ok', 5)");

    // The store comes from a world here so that its warnings can be read in that world's log.
    rt::World world;
    auto& store = world.service<rt::SettingsStore>();
    store.open(file);
    EXPECT_EQ(store.get_int("Money"), INT_MAX);
    EXPECT_EQ(store.get_int("Money"), INT_MAX);
    EXPECT_EQ(store.get_int("low"), INT_MIN);
    EXPECT_EQ(store.get_int("ok"), 5);
    // Listing the keys goes over the same out-of-range values and must not report them again.
    store.keys();
    // Two warnings, one for Money and one for low. It is an ASSERT because the lines below index
    // the first entry.
    ASSERT_EQ(world.log().entries().size(), 2u) << "one warning per key, however often it is read";
    EXPECT_EQ(world.log().entries()[0].level, rt::LogLevel::Warning);
    EXPECT_NE(world.log().entries()[0].text.find("\"Money\" holds 3000000000"), std::string::npos)
        << world.log().entries()[0].text;
    EXPECT_NE(world.log().entries()[0].text.find("2147483647"), std::string::npos);
    EXPECT_EQ(raw_value(file, "Money"), 3000000000) << "reading changes nothing in the file";

    // A written value replaces the out-of-range one, so the read gives 10 and the log stays at two
    // entries.
    store.set_int("Money", 10);
    EXPECT_EQ(store.get_int("Money"), 10);
    EXPECT_EQ(world.log().entries().size(), 2u);
}

}  // namespace

namespace {

// What a failed write says: the cause in plain words, never SQLite's complaint about its own rollback.
TEST(SettingsStoreMessages, AFailedWriteNamesItsCause) {
    // The two SQLITE_IOERR_WRITE rows differ only in errno: ENOSPC must be told as a full disk,
    // EIO as a failed read or write.
    struct Case {
        int rc;
        int system_errno;
        const char* says;
    } cases[] = {
        {SQLITE_FULL, 0, "the disk is full"},
        {SQLITE_IOERR_WRITE, ENOSPC, "the disk is full"},
        {SQLITE_IOERR_WRITE, EIO, "a read or write of the file failed"},
        {SQLITE_BUSY, 0, "another program is using the store file (it is locked)"},
    };
    for (const Case& c : cases)
        EXPECT_NE(
            rt::store_errors::cause(c.rc, "sqlite's words", c.system_errno, "/tmp/x/store.db").find(c.says),
            std::string::npos)
            << c.rc;
}

}  // namespace
