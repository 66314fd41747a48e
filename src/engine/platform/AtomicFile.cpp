/*
 * Replaces, cleans up and sets aside files by renaming, so a crash does not leave a half-written
 * file under the real name. A process killed before its rename leaves a temporary behind, which
 * RemoveStaleTemporaries later recognises by the shared infix and the pid in its name.
 * MoveFileAside works independently of the other two.
 */
#include "engine/platform/AtomicFile.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sb {
namespace {
constexpr std::string_view kTempInfix = ".tmp-";

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// A write may take only part of the data, so the view shrinks by what was taken until it is empty;
// empty data succeeds at once. On false, errno still holds the write's error.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
} // namespace

bool WriteFileAtomically(const std::string& directory, const std::string& path, std::string_view text,
                         std::string& error, std::string& warning) {
    // Keeps two writes of one path within this process apart; the pid in the name does the same
    // between processes.
    static std::atomic<unsigned> tempCounter{0};
    const std::string tempPath =
        path + std::string(kTempInfix) + std::to_string(getpid()) + "-" + std::to_string(tempCounter.fetch_add(1));
    // The error code comes in by value, so unlink cannot overwrite it before it is turned into
    // text.
    auto fail = [&](const char* step, int code, bool created) {
        if (created) ::unlink(tempPath.c_str());
        error = std::string("(") + step + "): " + ErrnoText(code);
        return false;
    };

    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("create temporary file", errno, false);
    if (!WriteAll(fd, text)) {
        int code = errno;
        ::close(fd);
        return fail("write", code, true);
    }
    // Synced before the rename, or a power cut could leave the new name on a file whose data never
    // reached the disk.
    if (::fsync(fd) != 0) {
        int code = errno;
        ::close(fd);
        return fail("fsync", code, true);
    }
    if (::close(fd) != 0) return fail("close", errno, true);
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return fail("rename", errno, true);

    // Make the rename itself durable. Some filesystems cannot fsync a directory (EINVAL).
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || (::fsync(dirFd) != 0 && errno != EINVAL))
        warning = "could not fsync its directory: " + ErrnoText(errno);
    if (dirFd >= 0) ::close(dirFd);
    return true;
}

// Temporary files are named <file>.tmp-<pid>-<n>; only those of dead processes are removed.
void RemoveStaleTemporaries(const std::string& directory, std::string_view fileName) {
    const std::string prefix = std::string(fileName) + std::string(kTempInfix);
    std::error_code ec;
    fs::directory_iterator it(directory, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        // For the name notes.tmp-41-7 the text after the prefix is 41-7, which gives pid 41. Zero
        // or a negative pid must not reach kill, where it would address a group of processes.
        if (end == name.c_str() + prefix.size() || *end != '-' || pid <= 0 || pid == getpid()) continue;
        // Signal 0 delivers nothing and only tests for existence. ESRCH alone proves the process
        // gone; EPERM means it lives under another user.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

bool MoveFileAside(const std::string& path, std::string& target, std::string& error) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    target = base;
    std::error_code ec;
    // A taken name gets -2, then -3 and so on. An error from exists also ends the loop, and the
    // rename is then skipped.
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    if (!ec) fs::rename(path, target, ec);
    if (ec) error = ec.message();
    return !ec;
}

} // namespace sb
