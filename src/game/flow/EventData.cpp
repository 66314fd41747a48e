/*
 * Describes a binding's fields to the reflection system and carries the binding out, by handing
 * the response list to the channel.
 */
#include "game/flow/EventData.h"

#include "engine/core/Log.h"

namespace sb {

const std::vector<FieldInfo>& EventData::Fields() {
    static const std::vector<FieldInfo> fields = StructFields<EventData>()
                                                     .Field<&EventData::name>("name")
                                                     .Field<&EventData::gameEvent>("gameEvent").Required()
                                                     .Field<&EventData::response>("response")
                                                     .fields;
    return fields;
}

void EventData::Setup() const {
    GameEvent* e = gameEvent.Get();
    if (!e) {
        Log::Error("EventData \"" + name + "\" has no channel; nothing bound");
        return;
    }
    // The channel keeps a copy, so later changes to response reach it only through another Setup.
    e->SetResponse(response);
}

} // namespace sb
