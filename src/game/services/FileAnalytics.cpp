#include "game/services/FileAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace sb {

FileAnalytics::FileAnalytics(std::string p) : path(std::move(p)) { line.reserve(256); }

FileAnalytics::~FileAnalytics() {
    if (fd >= 0) ::close(fd);
    if (padFd >= 0) ::close(padFd);
}

void FileAnalytics::Fail(const std::string& what, bool withErrno) {
    if (!failed)
        Log::Error("Analytics file \"" + path + "\": " + what + (withErrno ? std::string(": ") + std::strerror(errno) : "") +
                   "; events are dropped");
    failed = true;
}

void FileAnalytics::Initialize() {
    if (fd >= 0 || failed) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Non-blocking so a FIFO in its place cannot hang the open; it is refused below.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return Fail("cannot open");
    struct stat st{};
    if (::fstat(fd, &st) != 0) return Fail("cannot read its size");
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return Fail("is not a regular file", false);
    }
    size = st.st_size;
    // pwrite goes to the end under O_APPEND (on Linux and in the browser alike), and
    // the flag cannot be cleared everywhere: padding writes through a second descriptor,
    // if it opens the same file.
    padFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat same{};
    if (padFd >= 0 && (::fstat(padFd, &same) != 0 || same.st_dev != st.st_dev || same.st_ino != st.st_ino)) {
        ::close(padFd);
        padFd = -1;
    }
    // Cut a torn last line (one not ended by a newline) back to the last whole one.
    int64_t end = size;
    char c = '\n';
    while (end > 0 && ::pread(fd, &c, 1, end - 1) == 1 && c != '\n') --end;
    if (end != size) {
        Log::Info("Analytics file \"" + path + "\": cut a torn last line of " + std::to_string(size - end) + " bytes");
        if (::ftruncate(fd, end) != 0) return Fail("cannot cut its torn last line");
        size = end;
    }
}

bool FileAnalytics::CutTornTail() {
    if (::ftruncate(fd, size) != 0) return false;
    torn = false;
    return true;
}

bool FileAnalytics::WriteAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            // Later events still try (a full disk may clear), after the piece is cut off.
            torn = done > 0;
            if (torn) CutTornTail();
            errno = error;
            Fail("cannot append");
            return false;
        }
        done += static_cast<size_t>(n);
    }
    size += static_cast<int64_t>(done);
    return true;
}

bool FileAnalytics::PadLastLine() {
    // Only over this writer's own newline: if the file is not as it was left,
    // another process writes it too, and the line simply goes at the end.
    struct stat st{};
    if (padFd < 0 || ::fstat(fd, &st) != 0) return false;
    if (st.st_size != size) {
        size = st.st_size;
        return false;
    }
    const int64_t room = kBlock - size % kBlock;
    // From the last line's newline to the boundary, all within one page.
    pad.assign(static_cast<size_t>(room), ' ');
    pad.push_back('\n');
    ssize_t n;
    do n = ::pwrite(padFd, pad.data(), pad.size(), size - 1);
    while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(pad.size())) {
        size += room;
        return true;
    }
    if (n > 0) {
        // Part of it went out: give the last line its newline back.
        const int error = errno;
        const char newline = '\n';
        if (::ftruncate(fd, size) != 0 || ::pwrite(padFd, &newline, 1, size - 1) != 1) {
            errno = error;
            Fail("cannot pad its last line, which may have lost its newline");
        }
    }
    return false;
}

void FileAnalytics::Append(GAProgressionStatus status, std::string_view progression, const int32_t* score) {
    if (fd < 0) Initialize();
    if (fd < 0) return;
    if (torn && !CutTornTail()) return; // Fail has spoken; the next open cuts it
    nlohmann::ordered_json j{{"status", ProgressionStatusName(status)}, {"name", std::string(progression)}};
    if (score) j["score"] = *score;
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    j["time"] = stamp;
    // A name that is not UTF-8 is written with U+FFFD in place of its bad bytes, not thrown.
    line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line.push_back('\n');
    const int64_t room = kBlock - size % kBlock;
    const auto length = static_cast<int64_t>(line.size());
    // A line longer than a block straddles one wherever it starts.
    if (length > room && length <= kBlock) PadLastLine();
    WriteAll(line);
}

void FileAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression) {
    Append(status, progression, nullptr);
}

void FileAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression, int32_t score) {
    Append(status, progression, &score);
}

} // namespace sb
