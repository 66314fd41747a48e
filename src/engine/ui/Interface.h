#pragma once
#include "engine/core/Math.h"

namespace sb {

class Graphic;
class Button;

// The interface toolkit's view of the pointer: which element a screen point is
// over, and the button presses of the input phase.
class Interface {
public:
    // The topmost graphic under a screen point (pixels, y up) that takes touches:
    // its raycastTarget is set and every canvas group above it blocks raycasts.
    // Canvases are tried from the highest sortingOrder down, and inside one,
    // later-drawn elements first. Null when the point is over none.
    static Graphic* HitTest(Vec2 screenPoint);
    // Whether the pointer with that finger id is over an element that takes
    // touches. False for a finger id that is not the primary pointer's.
    static bool IsPointerOverElement(int fingerId);

    // Input phase: a press over a usable button presses it; the release clicks
    // it when the pointer is still over it. Called by the input system.
    static void ProcessPointer();
    // Lays out every canvas for the current screen size.
    static void LayoutAll();
};

} // namespace sb
