// The store's on-disk format: one STRICT table of (key TEXT, value INTEGER), marked with an application id
// and a format version, and nothing else. Inspection only reads, so an invalid file keeps its bytes.
//
// Every change of the keys or tables a build writes raises the format version and adds the step that
// brings a store of the format before it up to date, so that a save of any earlier build opens in every
// later one (store_migration runs the steps).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace rt::store_schema {

// One step from format `from` to `from + 1`: SQL run inside the migration's transaction.
struct Migration {
    int from = 0;
    std::string what;  // what it does, for messages
    std::string sql;
};

// The format a build writes, and the steps from each earlier format to it, in order (the first from 1).
struct Format {
    int current = 1;
    std::vector<Migration> migrations;
};

// The game's own: format 1 since the first store, with no earlier format to bring up to date.
const Format& game_format();

// Invalid files are damaged or not SQLite at all, and are moved aside; Foreign ones are sound databases
// that some other program (or a newer build) owns, and are refused untouched; Outdated ones are stores of
// an earlier format, to be brought up to date.
enum class State { Valid, Blank, Invalid, Foreign, Outdated };

struct Inspection {
    State state = State::Invalid;
    std::string problem;  // why the file is invalid or foreign
    int version = 0;      // the format it holds (Valid, Outdated)
};

// Reads the open database: a store of `format`'s current version (Valid), of an earlier one (Outdated), an
// empty database (Blank), another program's database or a newer format (Foreign, with the reason) or
// anything else (Invalid, with the reason). Throws StoreError for failures that say nothing about the
// file's contents (locked, unreadable).
Inspection inspect(sqlite3* db, const std::filesystem::path& file, const Format& format = game_format());

// Creates the table and the markers of `format`'s current version in one transaction on a blank database.
void create(sqlite3* db, const Format& format = game_format());

// Throws StoreError with SQLite's message when `rc` is an error.
void check(sqlite3* db, int rc, const char* doing);

}  // namespace rt::store_schema
