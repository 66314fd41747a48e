#include "game/flow/GameEvent.h"

#include "engine/core/Log.h"

namespace sb {

SB_REGISTER(GameEvent, Asset)
void GameEvent::Bind(ClassBinder<GameEvent>& b) { b.Field<&GameEvent::eventType>("eventType"); }

void GameEvent::Invoke(const EventPayload& data) {
    if (!response) {
        // Expected to be bound; say so once so a missing wiring is easy to find.
        if (!reportedUnbound) {
            reportedUnbound = true;
            Log::Info("GameEvent \"" + name + "\" raised before any binding; nothing ran");
        }
        return;
    }
    std::shared_ptr<const EventCallback> list = response;
    list->Invoke(data);
}

void GameEvent::SetResponse(const EventCallback& callback) { response = std::make_shared<const EventCallback>(callback); }

} // namespace sb
