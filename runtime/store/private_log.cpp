/*
 * Stamps times in UTC and appends single lines to a log file that only its owner may read. Every
 * check after the open goes through the descriptor, not the path, so the file checked is the file
 * written. Failures come back as text and an empty string means success, so the caller decides
 * whether a lost line matters.
 */
#include "runtime/store/private_log.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

std::string utc_timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string append_private_line(const std::filesystem::path& file, const std::string& line) {
    const auto failed = [&](const std::string& why) {
        return "cannot append to " + file.string() + ": " + why;
    };
    // O_NONBLOCK makes opening a FIFO that has no reader fail at once instead of hanging.
    const int fd = ::open(
        file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return failed(errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    std::string problem;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        problem = failed(std::strerror(errno));
    else if (!S_ISREG(st.st_mode))
        problem = failed("it is not a regular file");
    else if ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)
        problem = failed(std::string("cannot make it private: ") + std::strerror(errno));
    if (problem.empty()) {
        // Line and newline go out in one write, so O_APPEND places them together at the end.
        const std::string text = line + '\n';
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n != static_cast<ssize_t>(text.size()))
            problem = failed(n < 0 ? std::strerror(errno) : "the disk took only part of the line");
    }
    ::close(fd);
    return problem;
}

}  // namespace rt
