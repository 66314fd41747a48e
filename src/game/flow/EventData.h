#pragma once
#include <string>

#include "game/flow/GameEvent.h"

namespace sb {

// The binding of one channel: makes `response` the response list of `gameEvent`.
struct EventData {
    std::string name; // editor label, never read
    Ref<GameEvent> gameEvent;
    EventCallback response;

    // Replaces gameEvent's list with a copy of response. With no channel set it
    // writes one error line and binds nothing.
    void Setup() const;
    static const std::vector<FieldInfo>& Fields();
};

} // namespace sb
