#include "runtime/content/build_cache.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace rt {

KeyHash& KeyHash::add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h_ ^= bytes[i];
        h_ *= 1099511628211ull;
    }
    return *this;
}

namespace build_cache {

namespace {

// A file: magic, the key, the payload's size and hash, then the payload.
constexpr char kMagic[8] = {'g', 'f', 'c', 'a', 'c', 'h', 'e', '1'};
struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint64_t size;
    std::uint64_t hash;
};

struct State {
    std::mutex mutex;
    std::filesystem::path folder;
    std::map<std::pair<std::string, std::uint64_t>, std::vector<unsigned char>, std::less<>> memory;
};

State& state() {
    static State s;
    return s;
}

std::filesystem::path file_for(const std::filesystem::path& folder, std::string_view kind,
                               std::uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return folder / std::string(kind) / (std::string(name) + ".bin");
}

std::optional<std::vector<unsigned char>> read_file(const std::filesystem::path& path, std::uint64_t key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.size > (1ull << 30))
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(h.size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    if (KeyHash().add(bytes.data(), bytes.size()).value() != h.hash) return std::nullopt;
    return bytes;
}

void write_file(const std::filesystem::path& path, std::uint64_t key,
                const std::vector<unsigned char>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return;
    // Written beside and renamed into place, so a reader never sees half a file.
    const auto temp = path.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        Header h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.key = key;
        h.size = bytes.size();
        h.hash = KeyHash().add(bytes.data(), bytes.size()).value();
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace

std::filesystem::path default_folder() {
    // Relative values of XDG_CACHE_HOME are to be ignored.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "gymfloor";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "gymfloor";
    return {};
}

void set_folder(const std::filesystem::path& folder) {
    std::lock_guard lock(state().mutex);
    state().folder = folder;
}

const std::filesystem::path& folder() {
    return state().folder;
}

std::optional<std::vector<unsigned char>> load(std::string_view kind, std::uint64_t key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (auto it = s.memory.find(std::pair(std::string(kind), key)); it != s.memory.end()) return it->second;
    if (s.folder.empty()) return std::nullopt;
    auto bytes = read_file(file_for(s.folder, kind, key), key);
    if (bytes) s.memory[{std::string(kind), key}] = *bytes;
    return bytes;
}

void store(std::string_view kind, std::uint64_t key, const std::vector<unsigned char>& bytes) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.memory[{std::string(kind), key}] = bytes;
    if (!s.folder.empty()) write_file(file_for(s.folder, kind, key), key, bytes);
}

void clear_memory() {
    std::lock_guard lock(state().mutex);
    state().memory.clear();
}

}  // namespace build_cache
}  // namespace rt
