#include "game/flow/EventData.h"

namespace sb {

const std::vector<FieldInfo>& EventData::Fields() {
    static const std::vector<FieldInfo> fields = StructFields<EventData>()
                                                     .Field<&EventData::name>("name")
                                                     .Field<&EventData::gameEvent>("gameEvent")
                                                     .Field<&EventData::response>("response")
                                                     .fields;
    return fields;
}

void EventData::Setup() const {
    if (GameEvent* e = gameEvent.Get()) e->SetResponse(response);
}

} // namespace sb
