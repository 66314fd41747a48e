#pragma once
#include <cstdint>
#include <string_view>

namespace sb {

enum class GAProgressionStatus : int32_t { Start = 1, Complete = 2 };
const char* ProgressionStatusName(GAProgressionStatus status); // "start", "complete"

// The analytics service as the game uses it: these three calls and nothing else.
// Backends never report back; the game does not wait for or check a result.
class AnalyticsSDK {
public:
    virtual ~AnalyticsSDK() = default;
    // Ready for events afterwards; called at every scene load, so a second call is harmless.
    virtual void Initialize() = 0;
    virtual void NewProgressionEvent(GAProgressionStatus status, std::string_view progression) = 0;
    virtual void NewProgressionEvent(GAProgressionStatus status, std::string_view progression, int32_t score) = 0;
};

} // namespace sb
