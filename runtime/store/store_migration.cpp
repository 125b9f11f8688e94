#include "runtime/store/store_migration.hpp"

#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "runtime/store/settings_store.hpp"
#include "runtime/store/store_connection.hpp"
#include "runtime/store/store_errors.hpp"
#include "runtime/store/store_file.hpp"

namespace rt::store_migration {

namespace {

namespace fs = std::filesystem;

// Closes the connection on every way out.
struct Connection {
    sqlite3* db;
    Connection(const fs::path& file, bool read_only) : db(store_connection::open(file.string(), read_only)) {}
    ~Connection() { store_connection::close(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

[[noreturn]] void fail(sqlite3* db, int rc, const std::string& doing, const fs::path& file) {
    const std::string message = sqlite3_errmsg(db);
    const int sys = sqlite3_system_errno(db);
    throw StoreError("cannot " + doing + ": " + store_errors::cause(rc, message, sys, file));
}

// Appends every row of `sql`, each value with its type and length so that no two contents read alike.
void append_rows(sqlite3* db, const std::string& sql, const fs::path& file, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) break;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const int size = sqlite3_column_bytes(st, i);
            out += std::to_string(sqlite3_column_type(st, i)) + ":" + std::to_string(size) + ":";
            if (text) out.append(text, static_cast<std::size_t>(size));
        }
        out += '\n';
    }
    if (rc == SQLITE_DONE) {
        sqlite3_finalize(st);
        return;
    }
    const std::string message = sqlite3_errmsg(db);
    const int sys = sqlite3_system_errno(db);
    sqlite3_finalize(st);
    throw StoreError("settings store: cannot read " + file.string() + ": " +
                     store_errors::cause(rc, message, sys, file));
}

std::string quoted_name(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Everything a store holds: its markers, and each table's definition and rows, in name order.
std::string contents(sqlite3* db, const fs::path& file) {
    std::string out;
    append_rows(db, "PRAGMA application_id", file, out);
    append_rows(db, "PRAGMA user_version", file, out);
    append_rows(db, "SELECT type, name, sql FROM sqlite_schema ORDER BY name", file, out);
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> names;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1, &st,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const auto& name : names)
        append_rows(db, "SELECT * FROM " + quoted_name(name) + " ORDER BY 1", file, out);
    return out;
}

// Whether `copy` is a store holding exactly `expected`.
bool holds(const fs::path& copy, const std::string& expected) {
    if (store_file::look_at(copy) != store_file::Found::Sqlite) return false;
    try {
        Connection c(copy, true);
        return contents(c.db, copy) == expected;
    } catch (const StoreError&) {
        return false;
    }
}

// Writes the whole database of `from` into the new file `to`, as one file without a log.
void copy_whole(sqlite3* from, const fs::path& source, const std::string& to) {
    Connection c(to, false);
    sqlite3_backup* backup = sqlite3_backup_init(c.db, "main", from, "main");
    if (!backup) fail(c.db, sqlite3_errcode(c.db), "copy " + source.string() + " to " + to, to);
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) fail(c.db, rc, "copy " + source.string() + " to " + to, to);
    const int mode = sqlite3_exec(c.db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (mode != SQLITE_OK) fail(c.db, mode, "finish the copy " + to, to);
}

std::string format_words(int version) {
    return "store format " + std::to_string(version);
}

// Runs the steps from `version` on and marks the result, inside the open transaction; the problem, or "".
std::string run_steps(sqlite3* db, int version, const store_schema::Format& format, const fs::path& file) {
    for (int from = version; from < format.current; ++from) {
        const store_schema::Migration* step = nullptr;
        for (const auto& m : format.migrations)
            if (m.from == from) step = &m;
        if (!step) return "this build has no step from " + format_words(from);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, step->sql.c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errstr(rc);
            sqlite3_free(error);
            return "the step from " + format_words(from) + " (" + step->what + ") failed: " + message;
        }
    }
    const std::string mark = "PRAGMA user_version = " + std::to_string(format.current);
    const int rc = sqlite3_exec(db, mark.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return std::string("the new format could not be marked: ") + sqlite3_errmsg(db);
    const store_schema::Inspection result = store_schema::inspect(db, file, format);
    if (result.state != store_schema::State::Valid)
        return "the steps left no store of " + format_words(format.current) +
               (result.problem.empty() ? std::string() : " (" + result.problem + ")");
    return "";
}

// Copies the store whole to a name of its own and reads the copy back. One left by an earlier try (killed
// before its transaction committed) that holds the same store is the copy. Returns the copy and whether
// this call made it.
std::pair<fs::path, bool> keep_copy(sqlite3* db, const fs::path& file, int version,
                                    const std::string& before) {
    for (int n = 1;; ++n) {
        const fs::path name = n == 1 ? kept_name(file, version)
                                     : fs::path(kept_name(file, version).string() + "-" + std::to_string(n));
        if (store_file::exists_no_follow(name)) {
            if (holds(name, before)) return {name, false};
            continue;
        }
        if (!store_file::create_whole(name,
                                      [&](const std::string& temporary) { copy_whole(db, file, temporary); }))
            continue;  // something else appeared there meanwhile
        if (!holds(name, before)) {
            ::unlink(name.c_str());
            throw StoreError("its copy " + name.string() + " did not read back");
        }
        return {name, true};
    }
}

// A step's own error, without the prefix every store message carries.
std::string without_prefix(const std::string& message) {
    const std::string prefix = "settings store: ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace

fs::path kept_name(const fs::path& file, int version) {
    return file.string() + ".v" + std::to_string(version);
}

fs::path upgrade(const fs::path& file, int version, const store_schema::Format& format) {
    const std::string bringing = "settings store: cannot bring " + file.string() + " from " +
                                 format_words(version) + " to " + std::to_string(format.current) + ": ";
    const std::string left = "; the store was left as it is";
    std::pair<fs::path, bool> kept;
    {
        Connection store(file, false);
        try {
            kept = keep_copy(store.db, file, version, contents(store.db, file));
        } catch (const StoreError& e) {
            throw StoreError(bringing + without_prefix(e.what()) + left);
        }
        // Every step in one transaction: all of them are in the file or none is.
        std::string problem;
        int rc = sqlite3_exec(store.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            problem = run_steps(store.db, version, format, file);
            if (problem.empty()) rc = sqlite3_exec(store.db, "COMMIT", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK && problem.empty())
            problem = "it could not be written: " +
                      store_errors::cause(rc, sqlite3_errmsg(store.db), sqlite3_system_errno(store.db), file);
        if (!problem.empty()) {
            if (!sqlite3_get_autocommit(store.db))
                sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (kept.second) ::unlink(kept.first.c_str());
            throw StoreError(bringing + problem + left);
        }
    }
    // Read back over a connection of its own, the writing one closed (a browser's connection holds its
    // file alone).
    Connection again(file, true);
    const store_schema::Inspection seen = store_schema::inspect(again.db, file, format);
    if (seen.state != store_schema::State::Valid)
        throw StoreError("settings store: " + file.string() + " was brought to " +
                         format_words(format.current) + " but does not read back as a store (" +
                         seen.problem + "); the store as it was is kept as " + kept.first.string());
    return kept.first;
}

}  // namespace rt::store_migration
