#include "runtime/store/store_connection.hpp"

#include <sqlite3.h>

#include "runtime/store/settings_store.hpp"
#include "runtime/store/store_errors.hpp"
#include "runtime/store/store_schema.hpp"

namespace rt::store_connection {

sqlite3* open(const std::string& filename, bool read_only) {
    // The file exists already (made by us, or found to be a store), so SQLite is never the one to create
    // it; nor does it follow a link put in its place since.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;
    if (filename == ":memory:") flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
    if (read_only) flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(filename.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int sys = db ? sqlite3_system_errno(db) : 0;
        close(db);
        throw StoreError("settings store: cannot open " + filename + ": " +
                         store_errors::cause(rc, message, sys, filename));
    }
    sqlite3_extended_result_codes(db, 1);
    // Long enough to ride out another connection's commit, short enough not to freeze a frame for long.
    sqlite3_busy_timeout(db, 250);
    // A store file comes from outside: it may not run code through its schema.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A look at a file that may be someone else's leaves its log as it found it.
    if (read_only) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for the log's index. The page is the file's only
    // user, so the connection holds it alone from the first read on and SQLite keeps that index in its
    // own memory.
    try {
        store_schema::check(db,
                            sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr),
                            "configure the store");
    } catch (...) {
        close(db);
        throw;
    }
#endif
    return db;
}

void close(sqlite3* db) {
    if (db) sqlite3_close_v2(db);
}

}  // namespace rt::store_connection
