/*
 * Reads a file into a string under a size cap. It opens first and examines the open descriptor, so
 * the file checked is the file read even if the path is replaced in between. Failures after the
 * open close the descriptor, and out is empty whenever the result is false.
 */
#include "engine/platform/RegularFile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sb {
namespace {
std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}
} // namespace

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error, bool* missing) {
    out.clear();
    if (missing) *missing = false;
    // O_NONBLOCK so that opening a FIFO without a writer does not wait for one.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Only ENOENT counts as missing; a file that exists but may not be opened does not.
        if (missing) *missing = errno == ENOENT;
        error = "cannot be opened: " + ErrnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The message is built before close, which may change errno.
        error = "cannot be examined: " + ErrnoText(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string("is ") + KindOf(st.st_mode) + ", not a regular file";
        ::close(fd);
        return false;
    }
    auto tooLarge = [&] {
        error = "is larger than the limit of " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        out.clear();
        return false;
    };
    // Refuses by the reported size before reading anything; a file of exactly maxBytes is
    // accepted.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            error = "cannot be read: " + ErrnoText(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        // Zero marks the end of the file, so an empty file succeeds with an empty out.
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
        // With a limit of 100 and 90 bytes held, a read of 20 was refused above, so out never
        // grows past maxBytes.
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace sb
