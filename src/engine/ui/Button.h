#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace sb {

// A pressable element. A press that starts over the button and ends over it
// clicks it. The target graphic is tinted by the state. The click runs the
// handlers added in code, then OnClick of every enabled ClickListener on the
// same object, in component order.
class Button : public Component {
    SB_CLASS(Button)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic; // empty: the graphic on the same object
    Rgba normalColor{1, 1, 1, 1};
    Rgba pressedColor{0.78f, 0.78f, 0.78f, 1};
    Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 1; // the button and what it holds shrink to this while held down

    // The scale the layout gives the button's object on top of its own.
    float StateScale() const { return pressed ? pressedScale : 1.0f; }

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

protected:
    void OnDisable() override { pressed = false; }

private:
    friend class Interface;
    struct Handler {
        int id;
        std::function<void()> fn;
    };
    std::vector<Handler> handlers;
    int nextHandlerId = 1;
    bool pressed = false;
};

} // namespace sb
