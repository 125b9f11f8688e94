#include "runtime/store/settings_store.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include "runtime/store/store_errors.hpp"
#include "runtime/store/store_file.hpp"
#include "runtime/store/store_schema.hpp"

namespace rt {

namespace {

using store_schema::check;

// Resets a shared statement on every exit, so an exception cannot leave it mid-step holding a lock.
class Bound {
  public:
    explicit Bound(sqlite3_stmt* st) : st_(st) {}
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

void bind_key(sqlite3_stmt* st, std::string_view key) {
    // An empty view may have no data pointer, which SQLite would bind as NULL rather than "".
    sqlite3_bind_text(st, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

std::filesystem::path home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path default_store_path() {
    // Relative values of XDG_DATA_HOME are to be ignored.
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        data = xdg;
    else
        data = home_folder() / ".local" / "share";
    return data / "gymfloor" / "store.db";
}

SettingsStore::SettingsStore() {
    open_in_memory();
}

SettingsStore::SettingsStore(World& world) : world_(&world) {
    open_in_memory();
}

SettingsStore::~SettingsStore() {
    close();
}

void SettingsStore::close() {
    sqlite3_finalize(set_);
    set_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    values_.clear();
    reported_out_of_range_.clear();
}

void SettingsStore::open_connection(const std::string& filename) {
    // The file exists already (created 0600 by us), so SQLite is never the one to create it; nor does it
    // follow a link put in its place since.
    const int flags = filename == ":memory:" ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY
                                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;
    const int rc = sqlite3_open_v2(filename.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const int sys = db_ ? sqlite3_system_errno(db_) : 0;
        close();
        throw StoreError("settings store: cannot open " + filename + ": " +
                         store_errors::cause(rc, message, sys, filename));
    }
    sqlite3_extended_result_codes(db_, 1);
    // Long enough to ride out another connection's commit, short enough not to freeze a frame for long.
    sqlite3_busy_timeout(db_, 250);
    // A store file comes from outside: it may not run code through its schema.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for the log's index. The page is the file's only
    // user, so the connection holds it alone from the first read on and SQLite keeps that index in its
    // own memory.
    check(db_, sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr),
          "configure the store");
#endif
}

void SettingsStore::open_in_memory() {
    close();
    moved_aside_.clear();
    open_connection(":memory:");
    store_schema::create(db_);
    prepare_statements();
}

std::string SettingsStore::open(const std::filesystem::path& path) {
    close();
    moved_aside_.clear();
    std::string message;
    try {
        store_file::create_private_folders(path.parent_path());
        store_file::ensure_private_file(path);
        open_connection(path.string());
        store_schema::Inspection found = store_schema::inspect(db_, path);
        if (found.state == store_schema::State::Foreign)
            throw StoreError("settings store: " + path.string() + " is not a settings store (" +
                             found.problem +
                             "); it was left as it is: move it away or give another --store path");
        if (found.state == store_schema::State::Invalid) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
            moved_aside_ = store_file::move_aside(path);
            message = "settings store " + path.string() + " is not a valid store (" + found.problem +
                      "); moved it to " + moved_aside_.string() + " and started with an empty store";
            store_file::ensure_private_file(path);
            open_connection(path.string());
            found = store_schema::inspect(db_, path);
        }
        configure_durability();
        if (found.state == store_schema::State::Blank) store_schema::create(db_);
        prepare_statements();
        load_values();
    } catch (...) {
        // Still usable, in memory, while the caller decides what to do about the file.
        const auto moved = moved_aside_;
        open_in_memory();
        moved_aside_ = moved;
        throw;
    }
    path_ = path;
    if (!message.empty() && world_) world_->log().warning(message);
    return message;
}

void SettingsStore::configure_durability() {
#ifdef __EMSCRIPTEN__
    // In a browser the file lives in the page's memory, and the page copies it whole to IndexedDB in one
    // transaction after each commit: that copy is what survives. One file without a log is what it copies;
    // the rollback journal stays in memory, where syncing means nothing.
    check(db_, sqlite3_exec(db_, "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr),
          "configure the store");
    check(db_, sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr),
          "configure the store");
#else
    std::string mode;
    const int rc = sqlite3_exec(
        db_, "PRAGMA journal_mode = WAL",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &mode, nullptr);
    if (rc != SQLITE_OK) fail_write(rc, "switch to write-ahead logging in");
    if (mode != "wal")
        throw StoreError("settings store: cannot use " + path_.string() +
                         ": write-ahead logging unavailable (journal mode " + mode + ")");
    // Each write is its own transaction; FULL syncs the log at every commit.
    check(db_, sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr),
          "configure the store");
#endif
}

sqlite3_stmt* SettingsStore::prepare(const char* sql) const {
    sqlite3_stmt* st = nullptr;
    check(db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr),
          "prepare a statement");
    return st;
}

void SettingsStore::prepare_statements() {
    set_ = prepare(
        "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = ?2");
}

void SettingsStore::load_values() {
    sqlite3_stmt* st = prepare("SELECT key, value FROM settings");
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(st, 0));
        values_[text ? std::string(text, size) : std::string()] = sqlite3_column_int64(st, 1);
    }
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw StoreError("settings store: cannot read " + path_.string() + ": " + message);
}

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

std::vector<std::pair<std::string, int>> SettingsStore::keys() const {
    std::vector<std::pair<std::string, int>> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.emplace_back(key, clamped(key, value));
    return out;
}

void SettingsStore::set_int(std::string_view key, int value) {
    const StoreEntry entry{key, value};
    write_batch(&entry, &entry + 1);
}

void SettingsStore::set_ints(std::initializer_list<StoreEntry> entries) {
    write_batch(entries.begin(), entries.end());
}

void SettingsStore::set_ints(const std::vector<StoreEntry>& entries) {
    write_batch(entries.data(), entries.data() + entries.size());
}

void SettingsStore::fail_write(int rc, const char* doing) const {
    // Taken before the rollback, whose own complaint ("no transaction is active" when SQLite already
    // rolled back) would hide the cause.
    const std::string message = sqlite3_errmsg(db_);
    const int sys = sqlite3_system_errno(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    const std::string where = in_memory() ? std::string("the store in memory") : path_.string();
    throw StoreError("settings store: cannot " + std::string(doing) + " " + where + ": " +
                     store_errors::cause(rc, message, sys, path_));
}

void SettingsStore::write_batch(const StoreEntry* first, const StoreEntry* last) {
    if (first == last) return;
    if (on_write) on_write(std::vector<StoreEntry>(first, last), false);
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail_write(rc, "save to");
    for (const StoreEntry* e = first; e != last; ++e) {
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
        reported_out_of_range_.erase(std::string(e->first));
    }
}

void SettingsStore::flush() {
    if (in_memory()) return;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) fail_write(rc, "flush");
    if (after_write) after_write();
}

}  // namespace rt
