#pragma once
#include <cstdint>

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

    // The interface's version number: it changes whenever something a canvas's layout
    // reads may have changed (a layout value of an interface component, the local
    // rotation or scale of an object a canvas laid out, the tree under a canvas, the
    // screen's size or safe insets), so a canvas seeing the number it laid out at does
    // nothing more.
    static uint64_t Version();
    // A layout value of an interface component changed (its setters and field writes
    // call it).
    static void Touch() { ++valuesVersion; }

private:
    inline static uint64_t valuesVersion = 0;
};

// Sets a layout value, counting a change in the interface's version number.
template <class T>
void SetLayoutValue(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Interface::Touch();
}

} // namespace sb
