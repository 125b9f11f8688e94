// The store's on-disk format: one STRICT table of (key TEXT, value INTEGER), marked with an application id
// and a format version, and nothing else. Inspection only reads, so an invalid file keeps its bytes.
#pragma once

#include <string>

struct sqlite3;

namespace rt::store_schema {

enum class State { Valid, Blank, Invalid };

struct Inspection {
    State state = State::Invalid;
    std::string problem;  // why the file is invalid
};

// Reads the open database: a store of this format (Valid), an empty database (Blank) or anything else
// (Invalid, with the reason). Throws StoreError for failures that say nothing about the file's contents
// (locked, unreadable).
Inspection inspect(sqlite3* db);

// Creates the table and the markers in one transaction on a blank database.
void create(sqlite3* db);

// Throws StoreError with SQLite's message when `rc` is an error.
void check(sqlite3* db, int rc, const char* doing);

}  // namespace rt::store_schema
