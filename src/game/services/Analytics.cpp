#include "game/services/Analytics.h"

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/settings/FileSettingsStore.h"
#include "game/services/FileAnalytics.h"

namespace sb {

const char* ProgressionStatusName(GAProgressionStatus status) {
    return status == GAProgressionStatus::Complete ? "complete" : "start";
}

namespace {
std::unique_ptr<AnalyticsSDK>& Installed() {
    static std::unique_ptr<AnalyticsSDK> sdk;
    return sdk;
}
// The report keeps a run's first events only: a session of thousands of levels would otherwise
// grow this list for as long as it plays. The rest are counted.
constexpr size_t kListedEvents = 1000;
std::vector<ProgressionEvent>& Sent() {
    // Its whole room at once, so that an event sent in play (a level started or finished)
    // never grows the list in the middle of a frame.
    static std::vector<ProgressionEvent> events = [] {
        std::vector<ProgressionEvent> list;
        list.reserve(kListedEvents);
        return list;
    }();
    return events;
}
size_t& Unlisted() {
    static size_t count = 0;
    return count;
}
} // namespace

AnalyticsSDK& Analytics::Sdk() {
    auto& sdk = Installed();
    if (!sdk) sdk = std::make_unique<FileAnalytics>(FileSettingsStore::DefaultDirectory() + "/" + FileAnalytics::kFileName);
    return *sdk;
}

void Analytics::Install(std::unique_ptr<AnalyticsSDK> sdk) {
    Installed() = std::move(sdk);
    Sent().clear();
    Unlisted() = 0;
}

std::unique_ptr<AnalyticsSDK> Analytics::Release() {
    Sdk();
    return std::move(Installed());
}

void Analytics::Initialize() { Sdk().Initialize(); }

void Analytics::Record(GAProgressionStatus status, std::string_view progression, std::optional<int32_t> score) {
    if (Sent().size() >= kListedEvents) {
        ++Unlisted();
        return;
    }
    Sent().push_back({status, std::string(progression), score, Time::unscaledTime});
}

void Analytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression) {
    Sdk().NewProgressionEvent(status, progression);
    Record(status, progression, std::nullopt);
}

void Analytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression, int32_t score) {
    Sdk().NewProgressionEvent(status, progression, score);
    Record(status, progression, score);
}

const std::vector<ProgressionEvent>& Analytics::SentThisRun() { return Sent(); }

void Analytics::WriteReport(World&, const ReportWriter& write) {
    nlohmann::json list = nlohmann::json::array();
    for (const ProgressionEvent& e : Sent()) {
        nlohmann::json j{{"status", ProgressionStatusName(e.status)}, {"name", e.progression}, {"time", e.time}};
        if (e.score) j["score"] = *e.score;
        list.push_back(std::move(j));
    }
    write("analytics", std::move(list));
    if (Unlisted() > 0) write("analyticsUnlisted", Unlisted());
}

} // namespace sb
