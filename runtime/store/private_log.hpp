// Logs kept beside the store (the analytics log): lines appended to a private file that never blocks the
// game, never follows a link and never stops it when the write fails.
#pragma once

#include <filesystem>
#include <string>

namespace rt {

// The time now in UTC as the logs write it: "2026-12-22T18:51:23Z".
std::string utc_timestamp();

// Appends `line` to `file`: created 0600 if missing, narrowed to 0600 if it exists, written only if it is
// a regular file (a link is not followed, a FIFO not waited on). Returns why nothing was written, naming
// the file; empty when the line was written whole.
std::string append_private_line(const std::filesystem::path& file, const std::string& line);

}  // namespace rt
