#include "runtime/store/store_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/store/settings_store.hpp"

namespace rt::store_file {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int err) {
    throw StoreError("settings store: cannot " + what + " " + path.string() + ": " + std::strerror(err));
}

std::string local_timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Closes a descriptor on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// A file of zeros this long or longer is not taken for a store left unfinished: it is read no further.
constexpr off_t kLongestZeroStore = 1 << 20;

}  // namespace

bool exists_no_follow(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

Found look_at(const std::filesystem::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
        // A file where a folder should be is reported when the store is to be made there.
        if (errno == ENOENT || errno == ENOTDIR) return Found::Nothing;
        fail("look at", file, errno);
    }
    if (S_ISLNK(st.st_mode)) return Found::Link;
    if (!S_ISREG(st.st_mode)) return Found::NotRegular;
    // Read only: opening a file for reading changes nothing about it, and O_NONBLOCK keeps a FIFO swapped
    // in since the lstat from blocking.
    const Fd in{::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (in.fd < 0) {
        if (errno == ELOOP) return Found::Link;
        fail("open", file, errno);
    }
    if (::fstat(in.fd, &st) != 0) fail("look at", file, errno);
    if (!S_ISREG(st.st_mode)) return Found::NotRegular;
    if (st.st_size == 0) return Found::Empty;
    static constexpr char header[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char first[sizeof header] = {};
    const ssize_t n = ::pread(in.fd, first, sizeof first, 0);
    if (n < 0) fail("read", file, errno);
    if (n == static_cast<ssize_t>(sizeof header) && std::memcmp(first, header, sizeof header) == 0)
        return Found::Sqlite;
    if (st.st_size >= kLongestZeroStore) return Found::Other;
    char block[4096];
    for (off_t at = 0; at < st.st_size;) {
        const ssize_t got = ::pread(in.fd, block, sizeof block, at);
        if (got < 0) fail("read", file, errno);
        if (got == 0) break;
        if (std::any_of(block, block + got, [](char c) { return c != 0; })) return Found::Other;
        at += got;
    }
    return Found::Zeros;
}

void create_private_folders(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        struct stat st {};
        if (::stat(built.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                throw StoreError("settings store: " + built.string() + " is not a folder");
            continue;
        }
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) fail("create the folder", built, errno);
        // The umask may have narrowed it further; the store's folder is the owner's alone.
        ::chmod(built.c_str(), 0700);
    }
}

bool create_whole(const std::filesystem::path& file, const std::function<void(const std::string&)>& fill) {
    std::string temporary = file.string() + ".new-XXXXXX";
    const int fd = ::mkstemp(temporary.data());  // 0600, a fresh name
    if (fd < 0) fail("create", file, errno);
    ::close(fd);
    struct Removed {
        const std::string& name;
        ~Removed() {
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((name + suffix).c_str());
        }
    } removed{temporary};
    fill(temporary);
    // link() never replaces what lies at the path; a file system without links gets the rename, which
    // might, after the look just before.
    if (::link(temporary.c_str(), file.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    if (exists_no_follow(file)) return false;
    if (::rename(temporary.c_str(), file.c_str()) != 0) fail("create", file, errno);
    return true;
}

void narrow_to_private(const std::filesystem::path& file) {
    // Neither a link (whose target would be narrowed) nor a FIFO (which would block) is opened as the store.
    const Fd fd{::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK)};
    if (fd.fd < 0 && errno == ELOOP)
        throw StoreError("settings store: " + file.string() +
                         " is a symbolic link; give the path of the store file itself");
    if (fd.fd < 0) fail("open", file, errno);
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw StoreError("settings store: " + file.string() + " is not a regular file");
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.fd, st.st_mode & 07700) != 0)
        fail("restrict the permissions of", file, errno);
}

std::filesystem::path move_aside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + local_timestamp();
    std::string target = base;
    for (int n = 2; exists_no_follow(target) || exists_no_follow(target + "-wal"); ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(file.c_str(), target.c_str()) != 0) fail("move aside", file, errno);
    // The companions travel with it: a stale log must not be replayed into the fresh store.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = file.string() + suffix;
        if (exists_no_follow(from) && ::rename(from.c_str(), (target + suffix).c_str()) != 0)
            fail("move aside", from, errno);
    }
    return target;
}

}  // namespace rt::store_file
