/*
 * Keeps integer settings in a SQLite database and answers reads from a map loaded when the file
 * opens. Opening first examines the path, then looks through a read-only connection, and only then
 * opens for writing, inspects again and loads the map. Writes run the one prepared upsert inside a
 * transaction and touch the map after the commit. A failed open falls back to an empty in-memory
 * store before the error reaches the caller, so the object stays usable. The connection, the
 * prepared statement and the map belong together and are dropped together by close().
 */
#include "runtime/store/settings_store.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include "runtime/store/store_connection.hpp"
#include "runtime/store/store_errors.hpp"
#include "runtime/store/store_file.hpp"
#include "runtime/store/store_migration.hpp"
#include "runtime/store/store_schema.hpp"

namespace rt {

namespace {

using store_schema::check;

// Resets a shared statement on every exit, so an exception cannot leave it mid-step holding a lock.
class Bound {
  public:
    explicit Bound(sqlite3_stmt* st) : st_(st) {}
    // The statement is borrowed: close() finalizes it. The reset's result is ignored because it
    // only repeats the error the last step already returned.
    ~Bound() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
    sqlite3_stmt* get() const { return st_; }

  private:
    sqlite3_stmt* st_;
};

// Binds by length, so the view needs no terminator, and SQLITE_TRANSIENT makes SQLite take its own
// copy, so the view need not outlive the call.
void bind_key(sqlite3_stmt* st, std::string_view key) {
    // An empty view may have no data pointer, which SQLite would bind as NULL rather than "".
    sqlite3_bind_text(st, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// An unset or empty HOME falls through to the user's passwd entry; the result is an empty path
// when neither names a folder.
std::filesystem::path home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

// With XDG_DATA_HOME=/data the store goes under /data; with the value "data", or none, it goes
// under .local/share in the home folder.
std::filesystem::path default_store_path() {
    // Relative values of XDG_DATA_HOME are to be ignored.
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        data = xdg;
    else
        data = home_folder() / ".local" / "share";
    return data / "gymfloor" / "store.db";
}

// Without a world nothing is logged, so each use of world_ tests it first. The format must be set
// before open_in_memory(), which creates the tables from it.
SettingsStore::SettingsStore() : format_(&store_schema::game_format()) {
    open_in_memory();
}

SettingsStore::SettingsStore(World& world) : world_(&world), format_(&store_schema::game_format()) {
    open_in_memory();
}

SettingsStore::~SettingsStore() {
    close();
}

// Can be called again at any time, since finalizing a null statement does nothing and the pointers
// are nulled. Clearing path_ is what makes in_memory() true. moved_aside_ and kept_before_upgrade_
// are left alone, because they describe the last open() rather than the connection.
void SettingsStore::close() {
    sqlite3_finalize(set_);
    set_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    values_.clear();
    reported_out_of_range_.clear();
}

// Overwrites db_ without closing it, so callers must have released the previous connection first.
void SettingsStore::open_connection(const std::string& filename, bool read_only) {
    try {
        db_ = store_connection::open(filename, read_only);
    } catch (...) {
        close();
        throw;
    }
}

// Also the fallback when open() fails, so it has to start from whatever half-open state it finds;
// close() takes care of that.
void SettingsStore::open_in_memory() {
    close();
    moved_aside_.clear();
    open_connection(":memory:", false);
    store_schema::create(db_, *format_);
    prepare_statements();
}

namespace {

// Never returns, which is why the switch cases in open() that call it need no break after it.
[[noreturn]] void refuse(const std::filesystem::path& path, const std::string& why) {
    throw StoreError("settings store: " + path.string() + " " + why +
                     "; it was left as it is: give the path of a store file, or of a file that does not "
                     "exist yet");
}

}  // namespace

// Called only when nothing is at the path, either from the start or because an unusable file has
// just been moved away. Only the game's own folder is created on demand; a chosen folder must
// already exist, so a mistyped path is reported and not turned into new folders.
void SettingsStore::create_store_file(const std::filesystem::path& path, StoreLocation location) {
    using store_file::exists_no_follow;
    // SQLite pairs a log with its database by name, so a new database made here would sit beside a
    // log that belongs to the lost one.
    const std::filesystem::path log = path.string() + "-wal";
    if (exists_no_follow(log))
        throw StoreError("settings store: " + path.string() + " is missing but its write-ahead log " +
                         log.string() +
                         " is there, and it may hold saved games; both were left as they are: put the "
                         "store file back, or move the log away to start afresh");
    const auto folder = path.parent_path();
    if (location == StoreLocation::Own) {
        store_file::create_private_folders(folder);
    } else if (!folder.empty() && !std::filesystem::is_directory(folder)) {
        throw StoreError("settings store: cannot create " + path.string() + ": the folder " +
                         folder.string() +
                         (exists_no_follow(folder) ? " is not a folder" : " does not exist"));
    }
    // The callback builds the complete store under the temporary name and closes it before
    // returning. Closing the last connection also folds the log into the file, so the schema does
    // not stay behind in a log named after the temporary file. If a step throws, db_ stays open
    // until the fallback in open() closes it.
    store_file::create_whole(path, [this](const std::string& temporary) {
        open_connection(temporary, false);
        store_schema::create(db_, *format_);
        configure_durability(temporary);
        sqlite3_close_v2(std::exchange(db_, nullptr));
    });
}

// Any earlier store is dropped before the path is even looked at, so a failed open does not bring
// it back. Each case of the switch either throws or leaves a file at the path that the common
// steps after it can open for writing.
std::string SettingsStore::open(const std::filesystem::path& path, StoreLocation location) {
    using store_file::Found;
    close();
    moved_aside_.clear();
    kept_before_upgrade_.clear();
    std::string message;
    try {
        // A missing file is created and then looked at again, so a new store goes through the same
        // checks as an existing one, and a result of Nothing after that is an error.
        Found found = store_file::look_at(path);
        if (found == Found::Nothing) {
            create_store_file(path, location);
            found = store_file::look_at(path);
        }
        const bool own = location == StoreLocation::Own;
        switch (found) {
            case Found::Link:
                throw StoreError("settings store: " + path.string() +
                                 " is a symbolic link; give the path of the store file itself");
            case Found::NotRegular:
            case Found::Nothing:
                throw StoreError("settings store: " + path.string() + " is not a regular file");
            case Found::Other:
                refuse(path, "is not a settings store (it is not a SQLite database)");
            // In the game's own folder an empty file is kept in place: it goes on to the write
            // connection, where a Blank result gets its tables.
            case Found::Empty:
                if (!own) refuse(path, "is empty, not a settings store");
                break;
            case Found::Zeros:
                if (!own) refuse(path, "holds only zero bytes, not a settings store");
                // The move comes first because it frees the path for the new store. The message is
                // only logged and returned once the whole open has succeeded.
                moved_aside_ = store_file::move_aside(path);
                message = "settings store " + path.string() + " is not a valid store (it holds only zero " +
                          "bytes); moved it to " + moved_aside_.string() + " and started with an empty store";
                create_store_file(path, location);
                break;
            case Found::Sqlite: {
                // A first look that can change nothing: only a file found to be ours is opened to write.
                const std::string index = path.string() + "-shm";
                // Noted before the connection opens, since reading a WAL database can create this
                // file. An index that was already there may be in use by another program and must
                // stay.
                const bool had_index = store_file::exists_no_follow(index);
                open_connection(path.string(), true);
                const store_schema::Inspection seen = store_schema::inspect(db_, path, *format_);
                // Closed before the file is moved or upgraded, both of which work on it by path.
                // The exchange nulls db_, so neither a later close() nor the next
                // open_connection() meets a stale handle.
                sqlite3_close_v2(std::exchange(db_, nullptr));
                // The log's index SQLite made for the look goes with it: nothing is left beside
                // another program's file.
                if (seen.state == store_schema::State::Foreign && !had_index) ::unlink(index.c_str());
                if (seen.state == store_schema::State::Foreign)
                    throw StoreError("settings store: " + path.string() + " is not a settings store (" +
                                     seen.problem +
                                     "); it was left as it is: move it away or give another --store path");
                if (seen.state == store_schema::State::Invalid) {
                    moved_aside_ = store_file::move_aside(path);
                    message = "settings store " + path.string() + " is not a valid store (" + seen.problem +
                              "); moved it to " + moved_aside_.string() + " and started with an empty store";
                    create_store_file(path, location);
                }
                if (seen.state == store_schema::State::Outdated) {
                    // Narrowed ahead of the upgrade, not just at the common step below, so the old
                    // store is already private when the upgrade works on it.
                    store_file::narrow_to_private(path);
                    kept_before_upgrade_ = store_migration::upgrade(path, seen.version, *format_);
                    if (world_)
                        world_->log().info(
                            "settings store " + path.string() + " was brought up from store format " +
                            std::to_string(seen.version) + "; the store as it was is kept as " +
                            kept_before_upgrade_.string());
                }
                break;
            }
        }
        store_file::narrow_to_private(path);
        open_connection(path.string(), false);
        // The path was free to change between the read-only look and this connection, so the
        // verdict is taken again on the connection that will write. Outdated is refused too, since
        // an upgrade has already run by now if one was needed.
        const store_schema::Inspection found_now = store_schema::inspect(db_, path, *format_);
        if (found_now.state == store_schema::State::Foreign ||
            found_now.state == store_schema::State::Invalid ||
            found_now.state == store_schema::State::Outdated)
            throw StoreError("settings store: " + path.string() + " changed while it was opened (" +
                             found_now.problem + "); it was left as it is");
        configure_durability(path);
        // Tables must exist before prepare_statements(), because SQLite resolves table names when
        // it compiles a statement.
        if (found_now.state == store_schema::State::Blank) store_schema::create(db_, *format_);
        prepare_statements();
        load_values();
    } catch (...) {
        // Still usable, in memory, while the caller decides what to do about the file.
        const auto moved = moved_aside_;
        // This clears moved_aside_, so the value is saved around it: if a damaged file was moved
        // and creating its replacement then failed, the caller can still find where the old file
        // went.
        open_in_memory();
        moved_aside_ = moved;
        throw;
    }
    // Set only after every step has succeeded, so a non-empty path_ means a file is open and
    // loaded.
    path_ = path;
    if (!message.empty() && world_) world_->log().warning(message);
    return message;
}

void SettingsStore::configure_durability(const std::filesystem::path& file) {
#ifdef __EMSCRIPTEN__
    // In a browser the file lives in the page's memory, and the page copies it whole to IndexedDB in one
    // transaction after each commit: that copy is what survives. One file without a log is what it copies;
    // the rollback journal stays in memory, where syncing means nothing.
    check(db_, sqlite3_exec(db_, "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr),
          "configure the store");
    check(db_, sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr),
          "configure the store");
    (void)file;
#else
    std::string mode;
    // When SQLite cannot switch modes it may still return SQLITE_OK and report the mode that stays
    // in force, such as "delete". The callback therefore captures the reported mode, and anything
    // but "wal" is refused.
    const int rc = sqlite3_exec(
        db_, "PRAGMA journal_mode = WAL",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &mode, nullptr);
    if (rc != SQLITE_OK) fail_write(rc, "switch to write-ahead logging in", file);
    if (mode != "wal")
        throw StoreError("settings store: cannot use " + file.string() +
                         ": write-ahead logging unavailable (journal mode " + mode + ")");
    // Each write is its own transaction; FULL syncs the log at every commit.
    check(db_, sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr),
          "configure the store");
#endif
}

// The caller owns the statement and must finalize it before the connection goes.
sqlite3_stmt* SettingsStore::prepare(const char* sql) const {
    sqlite3_stmt* st = nullptr;
    check(db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr),
          "prepare a statement");
    return st;
}

void SettingsStore::prepare_statements() {
    // ?2 appears twice but is bound once, so inserting a new key and replacing an old value take
    // the same two bindings.
    set_ = prepare(
        "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = ?2");
}

void SettingsStore::load_values() {
    sqlite3_stmt* st = prepare("SELECT key, value FROM settings");
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The text is fetched before its size, as the byte count then refers to that same text.
        // Building the string from both keeps any NUL bytes inside a key.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(st, 0));
        // Kept at the full 64 bits; narrowing to int happens on each read, so the map still
        // mirrors the file.
        values_[text ? std::string(text, size) : std::string()] = sqlite3_column_int64(st, 1);
    }
    // Copied before the finalize, which may replace the connection's error text.
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw StoreError("settings store: cannot read " + path_.string() + ": " + message);
}

// A stored 3000000000 reads as 2147483647 and -3000000000 as -2147483648. insert().second is true
// only the first time a key enters the set, so repeated reads, for instance once per frame, log a
// single warning.
int SettingsStore::clamped(std::string_view key, std::int64_t value) const {
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (value >= lo && value <= hi) return static_cast<int>(value);
    const int near = static_cast<int>(std::clamp(value, lo, hi));
    if (world_ && reported_out_of_range_.insert(std::string(key)).second)
        world_->log().warning("settings store: \"" + std::string(key) + "\" holds " + std::to_string(value) +
                              ", outside what the game can use; it reads as " + std::to_string(near));
    return near;
}

int SettingsStore::get_int(std::string_view key, int default_value) const {
    const auto it = values_.find(key);
    return it == values_.end() ? default_value : clamped(key, it->second);
}

bool SettingsStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// The map's order gives the sorted result. Each value goes through clamped(), so listing the keys
// can log warnings too.
std::vector<std::pair<std::string, int>> SettingsStore::keys() const {
    std::vector<std::pair<std::string, int>> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.emplace_back(key, clamped(key, value));
    return out;
}

void SettingsStore::set_int(std::string_view key, int value) {
    // The entry only views the caller's key, which is enough because write_batch() is done with it
    // before returning.
    const StoreEntry entry{key, value};
    write_batch(&entry, &entry + 1);
}

void SettingsStore::set_ints(std::initializer_list<StoreEntry> entries) {
    write_batch(entries.begin(), entries.end());
}

void SettingsStore::set_ints(const std::vector<StoreEntry>& entries) {
    write_batch(entries.data(), entries.data() + entries.size());
}

// For failures once a store is open. Code that runs during open() passes the file itself, as path_
// is not set until the end.
void SettingsStore::fail_write(int rc, const char* doing) const {
    fail_write(rc, doing, path_);
}

void SettingsStore::fail_write(int rc, const char* doing, const std::filesystem::path& file) const {
    // Taken before the rollback, whose own complaint ("no transaction is active" when SQLite already
    // rolled back) would hide the cause.
    const std::string message = sqlite3_errmsg(db_);
    // The system error, such as a full disk, is read here for the same reason as the message: the
    // rollback could overwrite it.
    const int sys = sqlite3_system_errno(db_);
    // Autocommit is off only inside a transaction. A failed BEGIN therefore skips the rollback,
    // while a failed step or COMMIT that left the transaction open is undone and the next write
    // can begin.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    const std::string where = file.empty() ? std::string("the store in memory") : file.string();
    throw StoreError("settings store: cannot " + std::string(doing) + " " + where + ": " +
                     store_errors::cause(rc, message, sys, file));
}

// The order is the contract: hook, transaction, hook, then the map. A StoreError from the
// transaction leaves the map showing the old values, and an empty batch returns before any hook is
// called.
void SettingsStore::write_batch(const StoreEntry* first, const StoreEntry* last) {
    if (first == last) return;
    if (on_write) on_write(std::vector<StoreEntry>(first, last), false);
    // IMMEDIATE takes the write lock at once, so a competing writer shows up here, after the busy
    // timeout, and not halfway through the batch.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail_write(rc, "save to");
    for (const StoreEntry* e = first; e != last; ++e) {
        // Its scope is one entry, so the shared statement is reset before the next bind and before
        // COMMIT. Entries run in order, so {a, 1} followed by {a, 2} stores 2.
        Bound st(set_);
        bind_key(st.get(), e->first);
        sqlite3_bind_int64(st.get(), 2, e->second);
        rc = sqlite3_step(st.get());
        if (rc != SQLITE_DONE) fail_write(rc, "save to");
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail_write(rc, "save to");
    if (on_write) on_write(std::vector<StoreEntry>(first, last), true);
    if (after_write) after_write();
    // Only what the file holds is read back.
    for (const StoreEntry* e = first; e != last; ++e) {
        auto it = values_.find(e->first);
        if (it == values_.end())
            values_.emplace(std::string(e->first), e->second);
        else
            it->second = e->second;
        // The new value is an int and needs no clamping, so the old warning no longer applies to
        // this key.
        reported_out_of_range_.erase(std::string(e->first));
    }
}

// Does nothing in memory, not even after_write.
void SettingsStore::flush() {
    if (in_memory()) return;
    // PASSIVE copies what it can without waiting for other readers or writers, so part of the log
    // may remain. The commits in it are durable either way.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) fail_write(rc, "flush");
    if (after_write) after_write();
}

}  // namespace rt
