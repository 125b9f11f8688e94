// SettingsStore: the persistent integer key-value store, one SQLite file per player.
//
// Reads come from a copy in memory, loaded when the file is opened; every write goes through to SQLite
// first and reaches the copy only once committed. Each write (one key, or a batch of keys that belong
// together) is one transaction on a WAL database with synchronous=FULL, so a write that has returned
// survives the process being killed (and a power cut) straight after, and a batch is never half there.
// Keys are case-sensitive and bound as parameters, never spliced into SQL.
//
// A store of an earlier format is brought up to date as it opens, the store as it was kept beside it as
// "<file>.v<N>" (store_migration).
//
// Opening: only a file that is recognisably the game's own store is ever changed, moved or narrowed: a
// SQLite file whose contents are damaged is moved aside under a timestamped name and the store starts
// empty (and says so), as is an empty or all-zero file in the game's own data folder. Anything else that
// exists at the path (a text file, another program's database, a link, a FIFO) is refused, byte for byte
// and mode for mode as it was.
//
// As a world service it works in memory until open(path) is called, so tests and tools need no file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/world.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace rt {

namespace store_schema {
struct Format;
}

// The store could not be opened or written (permissions, disk full, locked by another program, a folder
// in the way, ...). Saved data is left as it was, and so is the copy in memory.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// $XDG_DATA_HOME/gymfloor/store.db, else ~/.local/share/gymfloor/store.db.
std::filesystem::path default_store_path();

// Where a store file is: in the game's own data folder (whose folders are made as needed, and where an
// empty or all-zero file is a store a crash left unfinished), or at a path someone chose (whose folder
// must exist, and where only a SQLite file is taken for a store).
enum class StoreLocation { Chosen, Own };

// One key and the value to write under it.
using StoreEntry = std::pair<std::string_view, int>;

class SettingsStore : public Service {
  public:
    // In memory until open().
    SettingsStore();
    // As a world service: in memory until open(); messages about the file go to the world's log.
    explicit SettingsStore(World& world);
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates, 0600) the store file; in the game's own folder missing folders are made 0700. A
    // damaged store is moved aside and an empty store started: the returned text says so and where the
    // file went (it is also logged as a warning); empty when the file opened cleanly. Throws StoreError,
    // naming the file, when it cannot be used at all (not a store, a symbolic link, another program's
    // database, a newer format, a log without its store, no permission, locked, no such folder); the file
    // is then left as it was (a store that cannot be brought up from an earlier format too). Whatever was in
    // the store before is dropped.
    std::string open(const std::filesystem::path& path, StoreLocation location = StoreLocation::Chosen);
    // A fresh, empty store that lives only as long as this object.
    void open_in_memory();
    // The open file; empty in memory.
    const std::filesystem::path& path() const { return path_; }
    // The folder the open file is in ("." for a bare relative name); empty in memory.
    std::filesystem::path folder() const {
        if (path_.empty()) return {};
        return path_.has_parent_path() ? path_.parent_path() : std::filesystem::path(".");
    }
    bool in_memory() const { return path_.empty(); }
    // Where the last open() moved an invalid file; empty if it did not.
    const std::filesystem::path& moved_aside() const { return moved_aside_; }
    // Where the last open() kept the store as it was before bringing it up from an earlier format; empty
    // if it did not.
    const std::filesystem::path& kept_before_upgrade() const { return kept_before_upgrade_; }
    // The formats open() reads and writes: the game's own unless a tool or test gives others, which must
    // outlive the store.
    void use_format(const store_schema::Format& format) { format_ = &format; }

    // The stored integer, or `default_value` when the key is missing. A stored value outside int reads
    // as the nearest int; the first such read of a key is logged as a warning (the file keeps the value
    // until the key is written).
    int get_int(std::string_view key, int default_value = 0) const;
    // Committed and synced before it returns. Throws StoreError when the file refuses the write.
    void set_int(std::string_view key, int value);
    // Writes every entry in one transaction: all of them are saved or none is. Later entries for the same
    // key win. Throws StoreError (nothing written) when the file refuses the write.
    void set_ints(std::initializer_list<StoreEntry> entries);
    void set_ints(const std::vector<StoreEntry>& entries);
    bool has(std::string_view key) const;
    // Every key with its value (read as get_int reads it), sorted by key (bytewise).
    std::vector<std::pair<std::string, int>> keys() const;
    // Writes are durable when set_int returns; this also folds the write-ahead log into the main file.
    void flush();

    // Told of every write twice: with committed false just before its transaction starts, and with
    // committed true once it is durable. For tools that check what a kill leaves behind, and for a platform
    // whose storage refuses writes for a while (a full browser): throwing StoreError before the
    // transaction refuses the write as a locked file does. The game sets none.
    std::function<void(const std::vector<StoreEntry>& entries, bool committed)> on_write;
    // Called after every committed write and flush: where the file lives in memory (a browser), the
    // platform copies it to persistent storage here.
    std::function<void()> after_write;

  private:
    void close();
    void open_connection(const std::string& filename, bool read_only);
    void create_store_file(const std::filesystem::path& path, StoreLocation location);
    void configure_durability(const std::filesystem::path& file);
    void prepare_statements();
    void load_values();
    void write_batch(const StoreEntry* first, const StoreEntry* last);
    sqlite3_stmt* prepare(const char* sql) const;
    int clamped(std::string_view key, std::int64_t value) const;
    [[noreturn]] void fail_write(int rc, const char* doing) const;
    [[noreturn]] void fail_write(int rc, const char* doing, const std::filesystem::path& file) const;

    World* world_ = nullptr;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    std::filesystem::path path_;
    std::filesystem::path moved_aside_;
    std::filesystem::path kept_before_upgrade_;
    const store_schema::Format* format_ = nullptr;
    std::map<std::string, std::int64_t, std::less<>> values_;
    mutable std::set<std::string, std::less<>> reported_out_of_range_;
};

}  // namespace rt
