#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/AnalyticsSDK.h"
#include "game/util/ReportSections.h"

namespace sb {

// One progression event as it was sent.
struct ProgressionEvent {
    GAProgressionStatus status = GAProgressionStatus::Start;
    std::string progression;
    std::optional<int32_t> score;
    double time = 0; // real seconds since the engine started
};

// The game's one way to the analytics service: forwards to the installed SDK and
// keeps this run's events for the headless report.
class Analytics {
public:
    static void Initialize();
    static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression);
    static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression, int32_t score);

    // The installed SDK. Until one is installed, the file backend writing
    // analytics.jsonl in the data folder is made on first use.
    static AnalyticsSDK& Sdk();
    // Replaces the SDK (nullptr: back to the lazy file backend) and forgets the run's events.
    static void Install(std::unique_ptr<AnalyticsSDK> sdk);
    // Takes the installed SDK out (the lazy one made first if none was), to install again later.
    static std::unique_ptr<AnalyticsSDK> Release();

    static const std::vector<ProgressionEvent>& SentThisRun();
    // The `analytics` section: the run's events in order (the first thousand; `analyticsUnlisted`
    // counts the rest).
    static void WriteReport(World& world, const ReportWriter& write);

private:
    static void Record(GAProgressionStatus status, std::string_view progression, std::optional<int32_t> score);
};

} // namespace sb
