#include "runtime/store/store_errors.hpp"

#include <cerrno>
#include <cstring>

#include <sqlite3.h>
#include <unistd.h>

namespace rt::store_errors {

namespace {

bool writable(const std::filesystem::path& p) {
    return ::access(p.c_str(), W_OK) == 0;
}

// The first of the store's companion files (its log, the log's index) that exists and cannot be written,
// with why; empty when there is none.
std::string unwritable_companion(const std::filesystem::path& file) {
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = file.string() + suffix;
        if (::access(companion.c_str(), F_OK) != 0 || ::access(companion.c_str(), W_OK) == 0) continue;
        const int err = errno;
        return "the file " + companion + " cannot be written (" +
               (err == EPERM ? std::string("it is marked immutable") : std::strerror(err)) +
               "); make it writable or move it away together with the store";
    }
    return "";
}

std::string folder_of(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

std::string cause(int rc, const std::string& sqlite_message, int system_errno,
                  const std::filesystem::path& file) {
    if (system_errno == ENOSPC || system_errno == EDQUOT) return "the disk is full";
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program is using the store file (it is locked); close it and try again";
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            // The log and index files live next to the store, so a read-only folder stops writes too.
            if (!file.empty() && !writable(folder_of(file)))
                return "the folder " + folder_of(file) + " is read-only";
            if (!file.empty() && !writable(file)) return "the file is read-only";
            if (!file.empty())
                if (auto companion = unwritable_companion(file); !companion.empty()) return companion;
            return sqlite_message;
        case SQLITE_IOERR:
            return "a read or write of the file failed (" + sqlite_message + ")";
        default:
            return sqlite_message;
    }
}

}  // namespace rt::store_errors
