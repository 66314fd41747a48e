/*
 * Keeps a dot's filled state in the active flag of a second object: ToggleDot writes that flag and
 * IsFilled reads it back, so there is no separate copy to keep in step.
 */
#include "game/ui/ObjectiveDot.h"

#include "engine/core/Log.h"

namespace sb {

SB_REGISTER(ObjectiveDot, Component)
void ObjectiveDot::Bind(ClassBinder<ObjectiveDot>& b) {
    b.Field<&ObjectiveDot::dotFilledImage>("dotFilledImage", "Shows the dot as filled").Required()
        .Operation("ToggleDot", &ObjectiveDot::ToggleDot);
}

void ObjectiveDot::ToggleDot(bool state) {
    GameObject* filled = dotFilledImage.Get();
    if (!filled) {
        Log::Error("ObjectiveDot on \"" + gameObject().name + "\": dotFilledImage missing");
        return;
    }
    filled->SetActive(state);
}

bool ObjectiveDot::IsFilled() const {
    const GameObject* filled = dotFilledImage.Get();
    // A missing image counts as not filled.
    return filled && filled->activeSelf();
}

} // namespace sb
