#pragma once
#include <cstdint>
#include <string>

#include "game/services/AnalyticsSDK.h"

namespace sb {

// Appends one JSON line per event to a file:
//   {"status":"complete","name":"game","score":260,"time":"2026-01-02T03:04:05.678Z"}
// ("score" only when the event has one; "time" is UTC wall-clock time). Every line
// is one JSON object, so a line-by-line reader takes the file as it is.
//
// A process killed at any moment leaves every line it finished whole and the file
// ending in a newline: each line goes out in one write(2) on an O_APPEND descriptor,
// so it is in the kernel once the call returns, and no line of up to 4096 bytes
// straddles a 4096-byte boundary of the file (the kernel copies page by page and may
// stop between pages for a fatal signal). A line that would straddle one starts at
// the boundary instead: the line before it is padded out to the boundary with spaces
// before its newline (whitespace there is still JSON), by one write within that one
// page that turns its newline into a space and ends with a newline at the boundary
// (through a second descriptor without O_APPEND, as pwrite appends under it).
// A kill leaves that line padded or as it was. A write that fails part-way has its
// piece cut off again; a tail torn some other way (power loss) is cut off when the
// file is next opened. Errors are logged once and never reach the game.
class FileAnalytics final : public AnalyticsSDK {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr int64_t kBlock = 4096;

    explicit FileAnalytics(std::string path);
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    const std::string& Path() const { return path; }

    // Opens the file (once; later calls do nothing).
    void Initialize() override;
    void NewProgressionEvent(GAProgressionStatus status, std::string_view progression) override;
    void NewProgressionEvent(GAProgressionStatus status, std::string_view progression, int32_t score) override;

private:
    void Append(GAProgressionStatus status, std::string_view progression, const int32_t* score);
    // Pads the last line out to the next block boundary; false if it left the file as it was.
    bool PadLastLine();
    // Appends whole lines; on a short write cuts the piece off again.
    bool WriteAll(const std::string& bytes);
    // Cuts the file back to `size` after a write that failed part-way.
    bool CutTornTail();
    // Logs once (with the system's reason when withErrno) and drops every later event.
    void Fail(const std::string& what, bool withErrno = true);

    std::string path;
    int fd = -1;    // appends
    int padFd = -1; // the same file, for padding its last line in place
    int64_t size = 0; // bytes of whole lines in the file; this process is its only writer
    bool failed = false; // an error was logged
    bool torn = false;   // a failed write left a piece of a line after `size` that is not cut off yet
    std::string line;    // reused
    std::string pad;     // reused
};

} // namespace sb
