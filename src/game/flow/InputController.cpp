/*
 * Polls the primary pointer once per frame and turns its press, held and lifted states into event
 * raises. A press records a viewport position, each held frame shifts that position into the
 * previous one and reads a new one, and the difference between the two selects at most one swipe.
 * The hold flag ties the phases together: it is cleared on a press, set by the first hold raise,
 * and consulted when the pointer lifts.
 */
#include "game/flow/InputController.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Interface.h"

namespace sb {

SB_REGISTER(InputController, Component)
void InputController::Bind(ClassBinder<InputController>& b) {
    b.Field<&InputController::swipeSensitivity>("swipeSensitivity")
        .Field<&InputController::tapEvent>("tapEvent")
        .Private()
        .Field<&InputController::tapHoldEvent>("tapHoldEvent")
        .Private()
        .Field<&InputController::tapReleasedEvent>("tapReleasedEvent")
        .Private()
        .Field<&InputController::swipeUpEvent>("swipeUpEvent")
        .Private()
        .Field<&InputController::swipeDownEvent>("swipeDownEvent")
        .Private()
        .Field<&InputController::swipeRightEvent>("swipeRightEvent")
        .Private()
        .Field<&InputController::swipeLeftEvent>("swipeLeftEvent")
        .Private()
        .Field<&InputController::justSwipeEvent>("justSwipeEvent")
        .Private()
        .Field<&InputController::freeze>("freeze")
        .Operation("ToggleFreeze", static_cast<void (InputController::*)(bool)>(&InputController::ToggleFreeze))
        .Operation("ToggleFreeze", static_cast<void (InputController::*)(const EventPayload&)>(&InputController::ToggleFreeze));
}

void InputController::ToggleFreeze(const EventPayload& data) {
    // A payload that yields no boolean at element 0 leaves freeze as it was.
    if (auto state = data.ReadBool(0, "InputController.ToggleFreeze")) freeze = *state;
}

bool InputController::TappingOnUI() const { return Interface::IsPointerOverElement(Input::PointerFingerId()); }

Vec3 InputController::ReadPointer() {
    // With no main camera the last position is returned, so a held pointer shows no movement and
    // raises no swipe.
    Camera* cam = Camera::main();
    if (!cam) {
        if (!reportedNoCamera) Log::Error("InputController found no main camera");
        reportedNoCamera = true;
        return mousePosition;
    }
    return cam->ScreenToViewportPoint(Input::mousePosition());
}

void InputController::Update() {
    if (freeze) return;
    if (Input::PointerWentDown()) {
        holdRaised = false;
        if (TappingOnUI()) return;
        // Storing the press point here gives the first held frame its starting position. Without
        // it the movement would be measured from where the previous press ended, which could raise
        // a swipe nobody made.
        mousePosition = ReadPointer();
        Raise(tapEvent);
    }
    if (Input::PointerIsDown()) {
        if (TappingOnUI()) return;
        mousePosPrevFrame = mousePosition;
        mousePosition = ReadPointer();
        Raise(tapHoldEvent);
        holdRaised = true;
        // With a sensitivity of 0.1, a move from y 0.40 to 0.55 gives dy 0.15 and swipes up, even
        // if dx is larger, because the vertical axis is tested first.
        const float dy = mousePosition.y - mousePosPrevFrame.y;
        const float dx = mousePosition.x - mousePosPrevFrame.x;
        const float s = swipeSensitivity;
        // The first rule that holds chooses; a rightward movement is a swipe left.
        if (dy > s) Raise(swipeUpEvent);
        else if (dy < -s) Raise(swipeDownEvent);
        else if (dx > s) Raise(swipeLeftEvent);
        else if (dx < -s) Raise(swipeRightEvent);
    }
    if (Input::PointerWentUp()) {
        // A raised hold ends wherever the finger lifts (even if the press began on an
        // element and slid off it), or the carrier would keep its hold after the finger is gone.
        if (holdRaised || !TappingOnUI()) Raise(tapReleasedEvent);
        holdRaised = false;
    }
}

} // namespace sb
