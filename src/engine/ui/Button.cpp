/*
 * Runs a button's click and picks its tint. Click tests neither interactable nor the pressed
 * state, so deciding whether a click counts is up to the caller. Tint combines the pressed state
 * kept here with what the caller reports about the groups above.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ClickListener.h"

namespace sb {

SB_REGISTER(Button, Component)
void Button::Bind(ClassBinder<Button>& b) {
    b.Field<&Button::interactableValue>("interactable")
        .Field<&Button::targetGraphicValue>("targetGraphic")
        .Field<&Button::normalColorValue>("normalColor")
        .Field<&Button::pressedColorValue>("pressedColor")
        .Field<&Button::disabledColorValue>("disabledColor")
        .Field<&Button::pressedScaleValue>("pressedScale")
        .Range(0.1f, 2)
        .Operation("Click", &Button::Click);
}

void Button::Click() {
    Ref<Button> self(this);
    // Index loops: a handler may add handlers or components.
    for (size_t i = 0; i < handlers.size() && self; ++i) {
        // Called through a copy, since a handler that adds or removes handlers can move or destroy
        // the stored function while it runs.
        auto fn = handlers[i].fn;
        if (fn) fn();
    }
    // A handler may have destroyed the button, and gameObject() needs it alive.
    if (!self) return;
    const auto& comps = gameObject().Components();
    for (size_t i = 0; i < comps.size() && self; ++i)
        if (auto* l = dynamic_cast<ClickListener*>(comps[i].get()); l && l->enabled() && !l->IsDestroyed()) l->OnClick(*this);
}

int Button::AddClickHandler(std::function<void()> handler) {
    handlers.push_back({nextHandlerId, std::move(handler)});
    // Ids count up from 1 and are not reused after a removal.
    return nextHandlerId++;
}

void Button::RemoveClickHandler(int id) {
    for (size_t i = 0; i < handlers.size(); ++i)
        if (handlers[i].id == id) {
            handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

Rgba Button::Tint(bool groupsInteractable) const {
    // Disabled outranks pressed.
    if (!interactableValue || !groupsInteractable) return disabledColorValue;
    return pressed ? pressedColorValue : normalColorValue;
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphicValue.Get()) return g;
    return GetComponent<Graphic>();
}

} // namespace sb
