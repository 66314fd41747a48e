#pragma once
#include <array>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace sb {

// The primary pointer: the first finger on a touch screen, the left mouse
// button elsewhere, or the input script.
struct PointerState {
    bool wentDown = false; // pressed this frame
    bool isDown = false;   // held this frame (also true on the frame it went down)
    bool wentUp = false;   // released this frame (isDown is then false)
    Vec2 position{0.0f};   // screen pixels, origin bottom-left, y up
    int fingerId = 0;      // 0 for the mouse and scripts; the finger's index on a touch screen
};

// This frame's pointer and keys, read by game code. The input system
// (EventInput) writes them once per frame, in the input phase.
class Input {
public:
    static const PointerState& Pointer() { return State().pointer; }
    static bool PointerWentDown() { return State().pointer.wentDown; }
    static bool PointerIsDown() { return State().pointer.isDown; }
    static bool PointerWentUp() { return State().pointer.wentUp; }
    static Vec2 PointerPosition() { return State().pointer.position; }
    static int PointerFingerId() { return State().pointer.fingerId; }

    // The common engines' names: button 0 is the primary pointer; there are no others.
    static bool GetMouseButtonDown(int button) { return button == 0 && PointerWentDown(); }
    static bool GetMouseButton(int button) { return button == 0 && PointerIsDown(); }
    static bool GetMouseButtonUp(int button) { return button == 0 && PointerWentUp(); }
    static Vec3 mousePosition() { return Vec3(PointerPosition(), 0.0f); }

    static bool GetKeyDown(Key key) { return State().keys[Index(key)].wentDown; }
    static bool GetKey(Key key) { return State().keys[Index(key)].isDown; }
    static bool GetKeyUp(Key key) { return State().keys[Index(key)].wentUp; }

    struct KeyState {
        bool wentDown = false, isDown = false, wentUp = false;
    };
    struct FrameState {
        PointerState pointer;
        std::array<KeyState, static_cast<size_t>(Key::Count)> keys{};
    };
    // For input systems and tests only: the state game code reads.
    static FrameState& Edit() { return State(); }
    // Nothing held, nothing pressed (a new engine, a test).
    static void Reset() { State() = FrameState{}; }

private:
    static size_t Index(Key key) { return static_cast<size_t>(key) < static_cast<size_t>(Key::Count) ? static_cast<size_t>(key) : 0; }
    static FrameState& State();
};

} // namespace sb
