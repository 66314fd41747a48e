#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/flow/GameEvent.h"

namespace sb {

// Turns the primary pointer into tap, hold, swipe and release raises, once per
// frame. Presses that begin over interface elements are ignored; a press that
// has raised a hold raises its release wherever it ends. Freezing silences it.
class InputController : public Component {
    SB_CLASS(InputController)
public:
    // Movement between two held frames, along one axis, in viewport units
    // (0..1 across the main camera's view, y up) that counts as a swipe.
    float swipeSensitivity = 1.5f;
    bool freeze = false;
    Vec3 mousePosition{0.0f};
    Vec3 mousePosPrevFrame{0.0f};

    void ToggleFreeze(bool state) { freeze = state; }
    // Element 0, a boolean: the paused state of the game.
    void ToggleFreeze(const EventPayload& data);

protected:
    void Update() override;

private:
    bool TappingOnUI() const;
    Vec3 ReadPointer();

    Ref<GameEvent> tapEvent;
    Ref<GameEvent> tapHoldEvent;
    Ref<GameEvent> tapReleasedEvent;
    Ref<GameEvent> swipeUpEvent;
    Ref<GameEvent> swipeDownEvent;
    Ref<GameEvent> swipeRightEvent;
    Ref<GameEvent> swipeLeftEvent;
    Ref<GameEvent> justSwipeEvent; // held for the editor; nothing raises it

    bool holdRaised = false; // the current press has raised a hold, so its release must end it
    bool reportedNoCamera = false; // a scene without a camera is told once, not every held frame
};

} // namespace sb
