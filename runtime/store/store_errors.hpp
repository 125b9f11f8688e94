// Plain-words causes for the store's failures, so a message says what the player can fix (a full disk, a
// read-only folder, another program holding the file) rather than SQLite's last words.
#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace rt::store_errors {

// Why `rc` happened on the connection to `file` (empty for a store in memory). `sqlite_message` is
// SQLite's own text for it and `system_errno` the operating system's error, both taken before anything
// else ran on the connection.
std::string cause(int rc, const std::string& sqlite_message, int system_errno,
                  const std::filesystem::path& file);

}  // namespace rt::store_errors
