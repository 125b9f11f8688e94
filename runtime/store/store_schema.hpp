// The store's on-disk format: one STRICT table of (key TEXT, value INTEGER), marked with an application id
// and a format version, and nothing else. Inspection only reads, so an invalid file keeps its bytes.
#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace rt::store_schema {

// Invalid files are damaged or not SQLite at all, and are moved aside; Foreign ones are sound databases
// that some other program (or a newer build) owns, and are refused untouched.
enum class State { Valid, Blank, Invalid, Foreign };

struct Inspection {
    State state = State::Invalid;
    std::string problem;  // why the file is invalid or foreign
};

// Reads the open database: a store of this format (Valid), an empty database (Blank), another program's
// database or a newer format (Foreign, with the reason) or anything else (Invalid, with the reason). Throws
// StoreError for failures that say nothing about the file's contents (locked, unreadable).
Inspection inspect(sqlite3* db, const std::filesystem::path& file);

// Creates the table and the markers in one transaction on a blank database.
void create(sqlite3* db);

// Throws StoreError with SQLite's message when `rc` is an error.
void check(sqlite3* db, int rc, const char* doing);

}  // namespace rt::store_schema
