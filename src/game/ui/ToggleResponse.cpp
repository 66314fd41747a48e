/*
 * Routes a boolean payload to one of two callback lists.
 */
#include "game/ui/ToggleResponse.h"

namespace sb {

SB_REGISTER(ToggleResponse, Component)
void ToggleResponse::Bind(ClassBinder<ToggleResponse>& b) {
    b.Field<&ToggleResponse::onTrue>("onTrue").Field<&ToggleResponse::onFalse>("onFalse").Operation("Respond", &ToggleResponse::Respond);
}

void ToggleResponse::Respond(const EventPayload& data) {
    const std::optional<bool> state = data.ReadBool(0, "ToggleResponse.Respond");
    // Without a readable boolean neither list runs; a missing value does not count as false.
    if (!state) return;
    (*state ? onTrue : onFalse).Invoke(EventPayload::Empty());
}

} // namespace sb
