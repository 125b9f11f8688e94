#include "runtime/store/settings_store.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include "runtime/store/store_file.hpp"
#include "runtime/store/store_schema.hpp"

namespace rt {

namespace {

using store_schema::check;

int clamp_to_int(sqlite3_int64 v) {
    return static_cast<int>(
        std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Resets a shared statement on every exit, so an exception cannot leave it mid-step holding a lock.
class Bound {
  public:
    explicit Bound(sqlite3_stmt* st) : st_(st) {}
    Bound(sqlite3_stmt* st, std::string_view key) : st_(st) {
        // An empty view may have no data pointer, which SQLite would bind as NULL rather than "".
        sqlite3_bind_text(st_, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                          SQLITE_TRANSIENT);
    }
    ~Bound() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
    sqlite3_stmt* operator->() const { return st_; }
    sqlite3_stmt* get() const { return st_; }

  private:
    sqlite3_stmt* st_;
};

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
    for (sqlite3_stmt** st : {&get_, &set_, &list_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

void SettingsStore::open_connection(const std::string& filename) {
    // The file exists already (created 0600 by us), so SQLite is never the one to create it.
    const int flags = filename == ":memory:" ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY
                                             : SQLITE_OPEN_READWRITE;
    const int rc = sqlite3_open_v2(filename.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        throw StoreError("settings store: cannot open " + filename + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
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
        store_schema::Inspection found = store_schema::inspect(db_);
        if (found.state == store_schema::State::Invalid) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
            moved_aside_ = store_file::move_aside(path);
            message = "settings store " + path.string() + " is not a valid store (" + found.problem +
                      "); moved it to " + moved_aside_.string() + " and started with an empty store";
            store_file::ensure_private_file(path);
            open_connection(path.string());
            found = store_schema::inspect(db_);
        }
        // Each write is its own transaction; FULL syncs the log at every commit.
        configure_durability();
        if (found.state == store_schema::State::Blank) store_schema::create(db_);
        prepare_statements();
    } catch (...) {
        // Still usable, in memory, while the caller decides what to do about the file.
        open_in_memory();
        throw;
    }
    path_ = path;
    if (!message.empty() && world_) world_->log().warning(message);
    return message;
}

void SettingsStore::configure_durability() {
    std::string mode;
    check(db_,
          sqlite3_exec(
              db_, "PRAGMA journal_mode = WAL",
              [](void* out, int, char** values, char**) {
                  *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                  return 0;
              },
              &mode, nullptr),
          "switch the store to write-ahead logging");
    if (mode != "wal")
        throw StoreError("settings store: write-ahead logging unavailable (journal mode " + mode + ")");
    // Each write is its own transaction; FULL syncs the log at every commit.
    check(db_, sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr),
          "configure the store");
}

sqlite3_stmt* SettingsStore::prepare(const char* sql) const {
    sqlite3_stmt* st = nullptr;
    check(db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr),
          "prepare a statement");
    return st;
}

void SettingsStore::prepare_statements() {
    get_ = prepare("SELECT value FROM settings WHERE key = ?1");
    set_ = prepare(
        "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = ?2");
    list_ = prepare("SELECT key, value FROM settings ORDER BY key");
}

int SettingsStore::get_int(std::string_view key, int default_value) const {
    Bound st(get_, key);
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) return clamp_to_int(sqlite3_column_int64(st.get(), 0));
    check(db_, rc, "read a setting");
    return default_value;
}

bool SettingsStore::has(std::string_view key) const {
    Bound st(get_, key);
    const int rc = sqlite3_step(st.get());
    check(db_, rc, "read a setting");
    return rc == SQLITE_ROW;
}

void SettingsStore::set_int(std::string_view key, int value) {
    Bound st(set_, key);
    sqlite3_bind_int64(st.get(), 2, value);
    check(db_, sqlite3_step(st.get()), "write a setting");
    if (after_write) after_write();
}

std::vector<std::pair<std::string, int>> SettingsStore::keys() const {
    std::vector<std::pair<std::string, int>> out;
    Bound st(list_);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0));
        out.emplace_back(text ? std::string(text, size) : std::string(),
                         clamp_to_int(sqlite3_column_int64(st.get(), 1)));
    }
    check(db_, rc, "list the settings");
    return out;
}

void SettingsStore::flush() {
    if (in_memory()) return;
    check(db_, sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr),
          "flush the store");
    if (after_write) after_write();
}

}  // namespace rt
