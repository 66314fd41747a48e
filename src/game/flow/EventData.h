#pragma once
#include <string>

#include "game/flow/GameEvent.h"

namespace sb {

// The binding of one channel: makes `response` the response list of `gameEvent`.
struct EventData {
    std::string name; // editor label, never read
    Ref<GameEvent> gameEvent;
    EventCallback response;

    void Setup() const;
    static const std::vector<FieldInfo>& Fields();
};

} // namespace sb
