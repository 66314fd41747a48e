#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/services/AnalyticsSDK.h"

namespace sb {

// Keeps what it is sent, for tests.
class MemoryAnalytics final : public AnalyticsSDK {
public:
    struct Event {
        GAProgressionStatus status;
        std::string progression;
        std::optional<int32_t> score;
        bool operator==(const Event&) const = default;
    };
    int initializeCalls = 0;
    std::vector<Event> events;

    // Room for a long session's events, so that keeping one does not allocate in a frame of play
    // (the benchmarks count the whole process's allocations).
    MemoryAnalytics() { events.reserve(1024); }

    void Initialize() override { ++initializeCalls; }
    void NewProgressionEvent(GAProgressionStatus status, std::string_view progression) override {
        events.push_back({status, std::string(progression), std::nullopt});
    }
    void NewProgressionEvent(GAProgressionStatus status, std::string_view progression, int32_t score) override {
        events.push_back({status, std::string(progression), score});
    }
};

} // namespace sb
