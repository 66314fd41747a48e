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

    void Initialize() override { ++initializeCalls; }
    void NewProgressionEvent(GAProgressionStatus status, std::string_view progression) override {
        events.push_back({status, std::string(progression), std::nullopt});
    }
    void NewProgressionEvent(GAProgressionStatus status, std::string_view progression, int32_t score) override {
        events.push_back({status, std::string(progression), score});
    }
};

} // namespace sb
