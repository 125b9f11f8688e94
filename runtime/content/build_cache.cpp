/*
 * Keeps blocks of bytes under a kind and a 64-bit key, in a map for the life of the process and,
 * once a folder is set, in files too. load tries the map, then the file, and keeps what it read in
 * the map; store writes to both. An entry carries the identity bytes its key was made from, so two
 * identities that hash to one key give a miss and not the wrong payload. File errors are not
 * reported: a failed read is a miss, and a failed write leaves the entry in memory only.
 */
#include "runtime/content/build_cache.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

// Each byte is xored in and then multiplied through, so order counts. Lengths are not mixed in:
// adding "ab" then "c" equals adding "a" then "bc", so callers joining pieces of varying length
// should add the sizes as well.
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

// A file: magic, the key, the sizes of the identity and the payload, a hash over all of it, then the
// identity (the bytes the key was made from) and the payload.
constexpr char kMagic[8] = {'g', 'f', 'c', 'a', 'c', 'h', 'e', '2'};
// Copied to and from files as raw memory, 40 bytes in the machine's own byte order. A changed
// layout needs a new magic, so that decode refuses the old files.
struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint64_t identity_size;
    std::uint64_t payload_size;
    std::uint64_t hash;
};

struct Entry {
    std::vector<unsigned char> identity;
    std::vector<unsigned char> payload;
};

// The kind is part of the map key, so equal hashes under two kinds stay separate entries.
struct State {
    std::mutex mutex;
    std::filesystem::path folder;
    std::map<std::pair<std::string, std::uint64_t>, Entry, std::less<>> memory;
};

// Built on the first call, which the language makes safe between threads and usable from other
// static initialisers.
State& state() {
    static State s;
    return s;
}

// The identity's size goes in so that moving bytes between the end of the identity and the start
// of the payload changes the hash.
std::uint64_t hash_of(std::uint64_t key, std::span<const unsigned char> identity,
                      std::span<const unsigned char> payload) {
    return KeyHash()
        .add_value(key)
        .add_value(identity.size())
        .add(identity.data(), identity.size())
        .add(payload.data(), payload.size())
        .value();
}

// The whole of a regular file of at most kMaxFileBytes; nothing for anything else (a link, a FIFO, a
// device, a file too long), which is a miss. Never blocks and never allocates more than the file holds.
std::optional<std::vector<unsigned char>> read_regular(const std::filesystem::path& path) {
    // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the open from
    // waiting for a writer on a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::vector<unsigned char>> out;
    // Asks the open descriptor and not the path, so the checks hold for the very file that is
    // read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
        static_cast<std::uint64_t>(st.st_size) <= kMaxFileBytes) {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            // A read may return less than asked, hence the loop. An error or an early end leaves
            // got short, and the file then counts as a miss.
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got == bytes.size()) out = std::move(bytes);
    }
    ::close(fd);
    return out;
}

void write_file(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return;
    // Written beside and renamed into place, so a reader never sees half a file and whatever lay at the
    // path (a link, a FIFO) is replaced rather than written through.
    const auto temp = path.string() + ".tmp" + std::to_string(::getpid());
    // O_TRUNC clears a leftover of the same name; the process id in that name keeps processes
    // sharing the folder apart.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    // The order matters: the rename happens only after a full write and a clean close, where a
    // delayed write error may first show. Otherwise the temporary file is removed and the old
    // entry stays.
    if (written != bytes.size() || !closed || ::rename(temp.c_str(), path.c_str()) != 0)
        ::unlink(temp.c_str());
}

}  // namespace

// The inverse of decode: 3 identity bytes and 100 of payload make a file of 40 + 3 + 100 = 143
// bytes.
std::vector<unsigned char> encode(std::uint64_t key, std::span<const unsigned char> identity,
                                  std::span<const unsigned char> payload) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.identity_size = identity.size();
    h.payload_size = payload.size();
    h.hash = hash_of(key, identity, payload);
    std::vector<unsigned char> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    out.insert(out.end(), identity.begin(), identity.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::optional<std::vector<unsigned char>> decode(std::span<const unsigned char> file, std::uint64_t key,
                                                 std::span<const unsigned char> identity) {
    Header h{};
    if (file.size() < sizeof h) return std::nullopt;
    std::memcpy(&h, file.data(), sizeof h);
    // Every size is checked against what the file holds before anything is taken from it.
    const std::uint64_t rest = file.size() - sizeof h;
    // identity_size is compared with rest before it is subtracted, so the unsigned difference
    // cannot wrap. With 103 bytes after the header and an identity of 3, payload_size must be
    // exactly 100.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.identity_size > rest ||
        h.payload_size != rest - h.identity_size || h.identity_size != identity.size())
        return std::nullopt;
    const auto stored_identity = file.subspan(sizeof h, identity.size());
    const auto payload = file.subspan(sizeof h + identity.size());
    if (!std::equal(stored_identity.begin(), stored_identity.end(), identity.begin(), identity.end()) ||
        hash_of(key, identity, payload) != h.hash)
        return std::nullopt;
    return std::vector<unsigned char>(payload.begin(), payload.end());
}

std::filesystem::path file_for(const std::filesystem::path& folder, std::string_view kind,
                               std::uint64_t key) {
    char name[32];
    // Padded to 16 hex digits, so names have one width: key 255 becomes 00000000000000ff.
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return folder / std::string(kind) / (std::string(name) + ".bin");
}

// Only works out a path; nothing is kept on disk until it is passed to set_folder. Without an
// absolute XDG_CACHE_HOME or HOME the result is empty, which means no files.
std::filesystem::path default_folder() {
    // Relative values of XDG_CACHE_HOME are to be ignored.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "gymfloor";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "gymfloor";
    return {};
}

// An empty path turns files off. Entries already in memory stay and are not written to the new
// folder.
void set_folder(const std::filesystem::path& folder) {
    std::lock_guard lock(state().mutex);
    state().folder = folder;
}

const std::filesystem::path& folder() {
    return state().folder;
}

std::optional<std::vector<unsigned char>> load(std::string_view kind, std::uint64_t key,
                                               std::span<const unsigned char> identity) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (auto it = s.memory.find(std::pair(std::string(kind), key)); it != s.memory.end()) {
        const auto& kept = it->second.identity;
        if (std::equal(kept.begin(), kept.end(), identity.begin(), identity.end())) return it->second.payload;
        // A different identity under the same key is a miss at once, without a look at the file.
        return std::nullopt;
    }
    if (s.folder.empty()) return std::nullopt;
    const auto file = read_regular(file_for(s.folder, kind, key));
    if (!file) return std::nullopt;
    auto payload = decode(*file, key, identity);
    // Kept only after decode has accepted the file, so later loads of this key need no disk.
    if (payload)
        s.memory[{std::string(kind), key}] = {std::vector<unsigned char>(identity.begin(), identity.end()),
                                              *payload};
    return payload;
}

void store(std::string_view kind, std::uint64_t key, const std::vector<unsigned char>& bytes,
           std::span<const unsigned char> identity) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Replaces an entry under the same key even if its identity differs: the last store wins.
    s.memory[{std::string(kind), key}] = {std::vector<unsigned char>(identity.begin(), identity.end()),
                                          bytes};
    // Written while the lock is held, so two threads never share the temporary name, but other
    // callers wait for the disk.
    if (!s.folder.empty()) write_file(file_for(s.folder, kind, key), encode(key, identity, bytes));
}

// Files stay, so the next load of a stored key reads them again.
void clear_memory() {
    std::lock_guard lock(state().mutex);
    state().memory.clear();
}

}  // namespace build_cache
}  // namespace rt
