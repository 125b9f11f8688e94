#include "runtime/store/store_file.hpp"

#include <cerrno>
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

bool exists_no_follow(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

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

void ensure_private_file(const std::filesystem::path& file) {
    // Neither a link (whose target would be narrowed) nor a FIFO (which would block) is opened as the store.
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0 && errno == ELOOP)
        throw StoreError("settings store: " + file.string() +
                         " is a symbolic link; give the path of the store file itself");
    if (fd < 0) fail("open", file, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw StoreError("settings store: " + file.string() + " is not a regular file");
    }
    if ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
        const int err = errno;
        ::close(fd);
        fail("restrict the permissions of", file, err);
    }
    ::close(fd);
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
