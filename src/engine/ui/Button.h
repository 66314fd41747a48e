#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Interface.h"

namespace sb {

// A pressable element. A press that starts over the button and ends over it
// clicks it. The target graphic is tinted by the state. The click runs the
// handlers added in code, then OnClick of every enabled ClickListener on the
// same object, in component order. Set through the setters, so the canvas
// sees the change.
class Button : public Component {
    SB_CLASS(Button)
public:
    bool interactable() const { return interactableValue; }
    void SetInteractable(bool value) { SetLayoutValue(interactableValue, value); }
    // Empty: the graphic on the same object.
    const Ref<Graphic>& targetGraphic() const { return targetGraphicValue; }
    void SetTargetGraphic(Graphic* value) {
        targetGraphicValue = Ref<Graphic>(value);
        Interface::Touch();
    }
    const Rgba& normalColor() const { return normalColorValue; }
    void SetNormalColor(Rgba value) { SetLayoutValue(normalColorValue, value); }
    const Rgba& pressedColor() const { return pressedColorValue; }
    void SetPressedColor(Rgba value) { SetLayoutValue(pressedColorValue, value); }
    const Rgba& disabledColor() const { return disabledColorValue; }
    void SetDisabledColor(Rgba value) { SetLayoutValue(disabledColorValue, value); }
    // The button and what it holds shrink to this while held down.
    float pressedScale() const { return pressedScaleValue; }
    void SetPressedScale(float value) { SetLayoutValue(pressedScaleValue, value); }

    // The scale the layout gives the button's object on top of its own.
    float StateScale() const { return pressed ? pressedScaleValue : 1.0f; }

    // Held down by the pointer right now.
    bool isPressed() const { return pressed; }
    void Click();
    // Returns an id for RemoveClickHandler.
    int AddClickHandler(std::function<void()> handler);
    void RemoveClickHandler(int id);

    // The tint for the target graphic; groupsInteractable is what the canvas
    // groups above the button say.
    Rgba Tint(bool groupsInteractable) const;
    Graphic* Target() const;

    void OnFieldsWritten() override { Interface::Touch(); }

protected:
    void OnDisable() override { SetPressed(false); }

private:
    friend class Interface;
    void SetPressed(bool value) { SetLayoutValue(pressed, value); }
    bool interactableValue = true;
    Ref<Graphic> targetGraphicValue;
    Rgba normalColorValue{1, 1, 1, 1};
    Rgba pressedColorValue{0.78f, 0.78f, 0.78f, 1};
    Rgba disabledColorValue{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScaleValue = 1;
    struct Handler {
        int id;
        std::function<void()> fn;
    };
    std::vector<Handler> handlers;
    int nextHandlerId = 1;
    bool pressed = false;
};

} // namespace sb
