// SettingsStore: the persistent integer key-value store, one SQLite file per player.
//
// Every set_int is its own committed transaction on a WAL database with synchronous=FULL, so a write that
// has returned survives the process being killed (and a power cut) straight after. Keys are case-sensitive
// and bound as parameters, never spliced into SQL. A file that is not a valid store is moved aside under a
// timestamped name and never overwritten; the store then starts empty and says so.
//
// As a world service it works in memory until open(path) is called, so tests and tools need no file.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/world.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace rt {

// The store could not be opened or written (permissions, disk full, a folder in the way, ...). Saved data
// is left as it was.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// $XDG_DATA_HOME/gymfloor/store.db, else ~/.local/share/gymfloor/store.db.
std::filesystem::path default_store_path();

class SettingsStore : public Service {
  public:
    // In memory until open().
    SettingsStore();
    // As a world service: in memory until open(); messages about the file go to the world's log.
    explicit SettingsStore(World& world);
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) the store file, creating missing folders 0700 and the file 0600. A file that is
    // not a valid store is moved aside and an empty store started: the returned text says so and where
    // the file went (it is also logged as a warning); empty when the file opened cleanly. Throws
    // StoreError when the file cannot be used at all. Whatever was in the store before is dropped.
    std::string open(const std::filesystem::path& path);
    // A fresh, empty store that lives only as long as this object.
    void open_in_memory();
    // The open file; empty in memory.
    const std::filesystem::path& path() const { return path_; }
    bool in_memory() const { return path_.empty(); }
    // Where the last open() moved an invalid file; empty if it did not.
    const std::filesystem::path& moved_aside() const { return moved_aside_; }

    // The stored integer, or `default_value` when the key is missing. Values outside int are clamped.
    int get_int(std::string_view key, int default_value = 0) const;
    // Committed and synced before it returns.
    void set_int(std::string_view key, int value);
    bool has(std::string_view key) const;
    // Every key with its value, sorted by key (bytewise).
    std::vector<std::pair<std::string, int>> keys() const;
    // Writes are durable when set_int returns; this also folds the write-ahead log into the main file.
    void flush();
    // Called after every committed write and flush: where the file lives in memory (a browser), the
    // platform copies it to persistent storage here.
    std::function<void()> after_write;

  private:
    void close();
    void open_connection(const std::string& filename);
    void configure_durability();
    void prepare_statements();
    sqlite3_stmt* prepare(const char* sql) const;

    World* world_ = nullptr;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    std::filesystem::path path_;
    std::filesystem::path moved_aside_;
};

}  // namespace rt
