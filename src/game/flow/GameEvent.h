#pragma once
#include <memory>

#include "engine/scene/Asset.h"
#include "game/flow/EventCallback.h"
#include "game/flow/GameEventType.h"

namespace sb {

// An event channel: a data asset with one response list, bound from the scene.
// The list is not stored with the asset: every run starts with none.
class GameEvent : public Asset {
    SB_CLASS(GameEvent)
public:
    GameEventType eventType = GameEventType::GameState;

    // Runs the response list with data; every handler has run when this returns.
    // Re-entrant: a handler may raise other channels, or rebind this one.
    void Invoke(const EventPayload& data);
    // Replaces the response list.
    void SetResponse(const EventCallback& callback);
    bool HasResponse() const { return response != nullptr; }

private:
    // Shared so a raise keeps the list it started with if a handler rebinds the channel.
    std::shared_ptr<const EventCallback> response;
    bool reportedUnbound = false;
};

// The raising convention: an empty channel field skips the raise silently.
inline void Raise(const Ref<GameEvent>& channel, const EventPayload& data = EventPayload::Empty()) {
    if (GameEvent* e = channel.Get()) e->Invoke(data);
}

} // namespace sb
