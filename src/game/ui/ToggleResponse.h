#pragma once
#include "engine/scene/Component.h"
#include "game/flow/EventCallback.h"

namespace sb {

// Runs one of two authored callback lists by the boolean at element 0 of a
// channel's payload, so an on/off announcement (the pause toggle) can show a
// panel on one value and animate it away on the other. The entries are called
// with the empty payload.
class ToggleResponse : public Component {
    SB_CLASS(ToggleResponse)
public:
    EventCallback onTrue, onFalse;

    void Respond(const EventPayload& data);
};

} // namespace sb
