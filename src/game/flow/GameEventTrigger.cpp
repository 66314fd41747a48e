/*
 * Applies the authored bindings in list order when the component awakes, and registers its early
 * execution order.
 */
#include "game/flow/GameEventTrigger.h"

namespace sb {

SB_REGISTER(GameEventTrigger, Component)
void GameEventTrigger::Bind(ClassBinder<GameEventTrigger>& b) {
    b.Field<&GameEventTrigger::events>("events").ExecutionOrder(kExecutionOrder);
}

void GameEventTrigger::Awake() {
    for (const EventData& e : events) e.Setup();
}

} // namespace sb
