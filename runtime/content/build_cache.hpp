// Results that are slow to build from content and always the same for the same input (the navigation
// surface, synthesised sounds), kept by a key made from everything the build reads. They are kept in memory
// for the life of the process (scene reloads, many worlds in tests) and, once a folder is set, in files
// there (a later start reads them back instead of building). An entry is bound to its key and to the
// bytes the key was made from (its identity); a file that is missing, short, damaged, kept for another
// identity, not a regular file (a link, a FIFO) or longer than kMaxFileBytes is a miss: the caller builds
// as if there were no cache, and nothing is ever only in the cache. What a hit returns has passed only
// these checks: the caller validates the payload as the outside input it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// FNV-1a over bytes, for cache keys.
class KeyHash {
  public:
    KeyHash& add(const void* data, std::size_t size);
    KeyHash& add(std::string_view text) { return add(text.data(), text.size()); }
    template <class T>
    KeyHash& add_value(const T& value) {
        return add(&value, sizeof value);
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 1469598103934665603ull;
};

namespace build_cache {

// Where files go: $XDG_CACHE_HOME/gymfloor or ~/.cache/gymfloor. Empty when neither can be told.
std::filesystem::path default_folder();
// Turns the file cache on (an empty path turns it off; the memory cache is always on).
void set_folder(const std::filesystem::path& folder);
const std::filesystem::path& folder();

// The longest cache file read; a longer one is a miss, read no further.
inline constexpr std::uint64_t kMaxFileBytes = 32ull << 20;

// The bytes stored under (kind, key) for `identity`, from memory or the folder.
std::optional<std::vector<unsigned char>> load(std::string_view kind, std::uint64_t key,
                                               std::span<const unsigned char> identity = {});
// Keeps the bytes in memory and, when a folder is set, writes them there (best effort, atomically, a link
// or FIFO at the path replaced rather than followed).
void store(std::string_view kind, std::uint64_t key, const std::vector<unsigned char>& bytes,
           std::span<const unsigned char> identity = {});

// The file form of an entry, and the payload of a file that holds an entry for (key, identity). For the
// cache tests and the fuzzer, which forge files.
std::vector<unsigned char> encode(std::uint64_t key, std::span<const unsigned char> identity,
                                  std::span<const unsigned char> payload);
std::optional<std::vector<unsigned char>> decode(std::span<const unsigned char> file, std::uint64_t key,
                                                 std::span<const unsigned char> identity);
// Where the entry (kind, key) lives under `folder`.
std::filesystem::path file_for(const std::filesystem::path& folder, std::string_view kind, std::uint64_t key);
// Forgets what is in memory (tests).
void clear_memory();

}  // namespace build_cache
}  // namespace rt
