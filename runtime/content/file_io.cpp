/*
 * Reads and writes whole files and single lines, and reports a failed system call as text that
 * names the file. Both functions that check a file open the path first and then test the open
 * descriptor, so what was checked is what gets read. The line reader stands apart and works on a
 * stream that is already open. Replacing a file goes through a temporary one that takes the
 * target's place only once it is complete.
 */
#include "runtime/content/file_io.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

std::string too_long(const std::filesystem::path& file, std::size_t max_bytes) {
    return file.string() + " is longer than " + std::to_string(max_bytes) + " bytes, more than any such file";
}

// Checks an open descriptor; empty when it is a regular file within the limit.
std::string descriptor_problem(int fd, const std::filesystem::path& file, std::size_t max_bytes) {
    // The open descriptor is examined, not the path, so a change at the path after opening cannot
    // alter the answer. A size of exactly max_bytes passes.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "cannot read " + file.string() + ": " + std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return file.string() + " is not a regular file (it is " + kind_of(st.st_mode) + ")";
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return too_long(file, max_bytes);
    return "";
}

int open_for_reading(const std::filesystem::path& file) {
    // Without O_NONBLOCK, a FIFO with no writer would hold open() before its type could be tested.
    return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

std::string regular_file_problem(const std::filesystem::path& file, std::size_t max_bytes) {
    const int fd = open_for_reading(file);
    if (fd < 0) return "cannot read " + file.string() + ": " + std::strerror(errno);
    std::string problem = descriptor_problem(fd, file, max_bytes);
    ::close(fd);
    return problem;
}

FileText read_regular_file(const std::filesystem::path& file, std::size_t max_bytes) {
    FileText out;
    const int fd = open_for_reading(file);
    if (fd < 0) {
        out.error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return out;
    }
    out.error = descriptor_problem(fd, file, max_bytes);
    if (out.error.empty()) {
        // The file may grow while it is read: never past the limit.
        char block[64 * 1024];
        while (true) {
            const ssize_t n = ::read(fd, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.error = "cannot read " + file.string() + ": " + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            // Tested before appending, so the text never passes the limit: with 100000 allowed,
            // reads of 65536 and 34464 bytes fit and one more byte is refused.
            if (out.text.size() + static_cast<std::size_t>(n) > max_bytes) {
                out.error = too_long(file, max_bytes);
                break;
            }
            out.text.append(block, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // A failure part way leaves no partial text. An empty file also gives an empty text, so
    // callers must test error.
    if (!out.error.empty()) out.text.clear();
    return out;
}

std::optional<std::string> read_bounded_line(std::istream& in, std::size_t max_bytes, bool& too_long_line) {
    too_long_line = false;
    std::string line;
    std::streambuf* buf = in.rdbuf();
    if (!buf || !in.good()) return std::nullopt;
    while (true) {
        // Taking bytes straight from the buffer bypasses the stream's state, so eofbit is set by
        // hand below and the next call stops at good().
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            if (line.empty()) return std::nullopt;
            return line;
        }
        if (c == '\n') return line;
        // Comes after the newline test, so a line of exactly max_bytes passes. With a limit of 3,
        // "abc" is returned, but the d of "abcd" ends the call; that byte is consumed and the rest
        // of the line stays in the stream.
        if (line.size() >= max_bytes) {
            too_long_line = true;
            return std::nullopt;
        }
        line.push_back(static_cast<char>(c));
    }
}

std::string replace_file(const std::filesystem::path& file, std::string_view bytes, unsigned mode) {
    const std::string temporary = file.string() + ".partial-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0) return "cannot write " + file.string() + ": " + std::strerror(errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    // The order matters: rename is reached only when all bytes were written and close reported no
    // late error. The reason is copied before unlink can change errno.
    if (written != bytes.size() || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return "cannot write " + file.string() + ": " + reason;
    }
    return "";
}

}  // namespace rt
