// A SQLite connection to a store file, set up as every store connection is: errors in full, a short busy
// wait, and no code run from the file's schema (it comes from outside).
#pragma once

#include <string>

struct sqlite3;

namespace rt::store_connection {

// Opens `filename` (":memory:" for a store in memory), which must exist unless in memory, without
// following a link. A read-only connection leaves a log it finds as it found it. Throws StoreError naming
// the file.
sqlite3* open(const std::string& filename, bool read_only);

// Closes a connection opened above (null is fine).
void close(sqlite3* db);

}  // namespace rt::store_connection
