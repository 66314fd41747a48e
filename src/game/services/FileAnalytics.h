#pragma once
#include <cstdint>
#include <string>

#include "game/services/AnalyticsSDK.h"

namespace sb {

// Appends one JSON line per event to a file:
//   {"status":"complete","name":"game","score":260,"time":"2026-01-02T03:04:05.678Z"}
// ("score" only when the event has one; "time" is UTC wall-clock time).
//
// A process killed at any moment leaves every line it finished whole: each line
// goes out in one write(2) on an O_APPEND descriptor, so it is in the kernel once
// the call returns, and no line of up to 4096 bytes straddles a 4096-byte boundary
// of the file (the kernel copies page by page and may stop between pages for a
// fatal signal; a line that would straddle one is preceded by spaces and a newline
// up to the boundary, so a kill there leaves a blank line). Readers skip blank
// lines. A tail torn some other way (power loss) is cut off when the file is
// next opened. Errors are logged once and never reach the game.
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
    bool WriteAll(const std::string& bytes);
    // Logs once (with the system's reason when withErrno) and drops every later event.
    void Fail(const std::string& what, bool withErrno = true);

    std::string path;
    int fd = -1;
    int64_t size = 0; // bytes in the file; this process is its only writer
    bool failed = false;  // an error was logged
    bool midLine = false; // a failed append left part of a line
    std::string line; // reused
};

} // namespace sb
