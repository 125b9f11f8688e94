/*
 * Sorts an open SQLite database into a State and turns a blank one into a store. The queries go
 * through rows, which gives results as text and splits failures in two: Unusable for bad contents,
 * StoreError for the rest. inspect turns Unusable into an Invalid result, so a caller gets a
 * verdict on the contents as a value and trouble reaching them as an exception. The table and
 * application id that create writes are the ones inspect_contents looks for, so change them
 * together.
 */
#include "runtime/store/store_schema.hpp"

#include <string>
#include <vector>

#include <sqlite3.h>

#include "runtime/store/settings_store.hpp"
#include "runtime/store/store_errors.hpp"

namespace rt::store_schema {

namespace {

constexpr int application_id = 0x47465354;  // "GFST"

using Rows = std::vector<std::vector<std::string>>;

// The file's contents are unusable (as opposed to the file being busy or unreadable).
struct Unusable {
    std::string problem;
};

// Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX, 779, gives
// 779 & 0xff = 11, SQLITE_CORRUPT.
int primary(int rc) {
    return rc & 0xff;
}

// Runs a fixed read-only statement; every value as text ("" for NULL).
Rows rows(sqlite3* db, const char* sql, const std::filesystem::path& file) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    Rows out;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) break;
        auto& row = out.emplace_back();
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* text = sqlite3_column_text(st, i);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    // Both are taken before the finalize, which can change the connection's error state. After a
    // failed prepare the loop is skipped and st is null, which sqlite3_finalize accepts.
    const std::string message = sqlite3_errmsg(db);
    const int sys = sqlite3_system_errno(db);
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) return out;
    if (primary(rc) == SQLITE_NOTADB) throw Unusable{"it is not a SQLite database"};
    if (primary(rc) == SQLITE_CORRUPT) throw Unusable{"the database is damaged (" + message + ")"};
    throw StoreError("settings store: cannot read " + file.string() + ": " +
                     store_errors::cause(rc, message, sys, file));
}

Inspection invalid(std::string problem) {
    return {State::Invalid, std::move(problem)};
}

Inspection inspect_contents(sqlite3* db, const std::filesystem::path& file, const Format& format) {
    const int format_version = format.current;
    // A sound database gives the single row "ok"; otherwise the rows describe problems, and the
    // first goes into the message.
    const Rows check_rows = rows(db, "PRAGMA quick_check", file);
    if (check_rows.size() != 1 || check_rows[0].empty() || check_rows[0][0] != "ok")
        return invalid("the database is damaged (" +
                       (check_rows.empty() || check_rows[0].empty() ? std::string("?") : check_rows[0][0]) +
                       ")");

    const Rows objects = rows(db, "SELECT type, name FROM sqlite_schema ORDER BY name", file);
    const int app = std::stoi(rows(db, "PRAGMA application_id", file).at(0).at(0));
    const int version = std::stoi(rows(db, "PRAGMA user_version", file).at(0).at(0));
    // Must come before the application id test: a blank database has id 0 and would be called
    // Foreign there. With id 0 and even one table it is Foreign.
    if (objects.empty() && app == 0 && version == 0) return {State::Blank, ""};
    if (app != application_id) return {State::Foreign, "it is some other program's SQLite database"};
    if (version > format_version)
        return {State::Foreign, "it has store format " + std::to_string(version) +
                                    " from a newer version of the game; this build reads format " +
                                    std::to_string(format_version)};
    // Formats start at 1; a store of an earlier one is brought up to date whatever its tables hold.
    if (version < 1)
        return invalid("it has store format " + std::to_string(version) + ", this build reads format " +
                       std::to_string(format_version));
    if (version < format_version) return {State::Outdated, "", version};
    // A WITHOUT ROWID table has no separate index entry for its primary key, so a store lists
    // exactly one object. The same table with rowids would add sqlite_autoindex_settings_1 and be
    // refused.
    for (const auto& object : objects)
        if (object != std::vector<std::string>{"table", "settings"})
            return invalid("it has an unexpected " + object[0] + " '" + object[1] + "'");
    if (objects.empty()) return invalid("its settings table is missing");

    // Each row is position, name, type, not-null flag, default and primary key position; the
    // missing default is NULL, which rows gives as "".
    const Rows expected_columns = {{"0", "key", "TEXT", "1", "", "1"},
                                   {"1", "value", "INTEGER", "1", "", "0"}};
    if (rows(db, "PRAGMA table_info(settings)", file) != expected_columns)
        return invalid("its settings table has other columns than (key TEXT, value INTEGER)");
    // table_info does not show whether a table is STRICT, so a look-alike without it could hold
    // other value types; the count finds them.
    const Rows bad = rows(
        db, "SELECT count(*) FROM settings WHERE typeof(key) <> 'text' OR typeof(value) <> 'integer'", file);
    if (bad.at(0).at(0) != "0")
        return invalid("it holds " + bad[0][0] + " entries that are not text keys with integers");
    return {State::Valid, "", version};
}

}  // namespace

// With current at 1, version 1 alone passes on to the table checks: 0 is Invalid and 2 is Foreign.
const Format& game_format() {
    static const Format format{1, {}};
    return format;
}

void check(sqlite3* db, int rc, const char* doing) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw StoreError(std::string("settings store: cannot ") + doing + ": " +
                         (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

Inspection inspect(sqlite3* db, const std::filesystem::path& file, const Format& format) {
    try {
        return inspect_contents(db, file, format);
    } catch (const Unusable& e) {
        return invalid(e.problem);
    }
}

void create(sqlite3* db, const Format& format) {
    static const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE settings (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
        "PRAGMA application_id = " +
        std::to_string(application_id) + ";PRAGMA user_version = " + std::to_string(format.current) +
        ";COMMIT;";
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // sqlite3_exec stops at the first failing statement, which can leave the transaction open;
    // this ends it, so no half-made store stays. If BEGIN itself failed there is nothing to roll
    // back, and the result is ignored.
    if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    check(db, rc, "create the settings table");
}

}  // namespace rt::store_schema
