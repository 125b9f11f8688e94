// Files the game reads from outside (content, automation scripts) and files it writes for the player
// (pictures, reports). Reading: only regular files, never more than a stated number of bytes, and a line
// never longer than a stated length, so none can stall or exhaust the game. Writing: whole or not at all,
// and never through whatever lay at the path. Each refusal is a sentence that names the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The longest content file (the largest real one is a few hundred KiB) and script, and the longest line.
inline constexpr std::size_t kMaxContentFileBytes = 16u << 20;
inline constexpr std::size_t kMaxScriptFileBytes = 16u << 20;
inline constexpr std::size_t kMaxScriptLineBytes = 64u << 10;

struct FileText {
    std::string text;
    std::string error;  // empty when read: "<file> is not a regular file (a FIFO)", "... is longer than ..."
};

// The whole of `file` if it is a regular file of at most `max_bytes` (a link is followed to what it
// names). Opened without blocking, so a FIFO swapped in is refused rather than waited on.
FileText read_regular_file(const std::filesystem::path& file, std::size_t max_bytes);

// Why `file` cannot be read as a regular file of at most `max_bytes`, without reading it; empty if it can.
std::string regular_file_problem(const std::filesystem::path& file, std::size_t max_bytes);

// The next line of `in` (without its newline), or nothing at the end. A line longer than `max_bytes` is
// not read past that length: `too_long` is set and nothing is returned.
std::optional<std::string> read_bounded_line(std::istream& in, std::size_t max_bytes, bool& too_long);

// Writes `bytes` to `file` under a fresh name beside it (mode `mode`, before the umask), then renames it
// over the path: a reader never sees half a file, and a symbolic link (or anything else) at the path is
// replaced, never written through. Returns why it could not, naming the file; empty when written.
std::string replace_file(const std::filesystem::path& file, std::string_view bytes, unsigned mode = 0644);

}  // namespace rt
