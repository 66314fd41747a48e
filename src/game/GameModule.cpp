#include "game/GameModule.h"

#include "game/flow/GameEvent.h"
#include "game/flow/GameEventTrigger.h"

namespace sb {

void RegisterGameTypes() {
    GameEvent::StaticClass();
    GameEventTrigger::StaticClass();
}

void WriteGameReport(World&, const ReportWriter&) {}

} // namespace sb
