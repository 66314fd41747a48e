#pragma once
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace sb {

// A raw pointer or key event from the window or the script.
struct InputEvent {
    enum class Type { Press, Move, Release, KeyDown, KeyUp };
    Type type = Type::Move;
    Vec2 position{0.0f}; // screen pixels, y up (pointer events)
    Key key = Key::None;
    int fingerId = 0;
};

// The input system of both the window and headless runs: raw events queue up
// between frames (from the window's event pump and from the script, whose lines
// fall due by real time) and BeginFrame turns them into this frame's Input
// state, then lets the interface toolkit see the pointer (button presses).
// A press and its release never land in the same frame: the later of the two
// waits for the next frame, so a short tap is still seen as down for a frame
// (keys likewise, each key on its own).
class EventInput : public InputSystem {
public:
    EventInput();

    void Push(const InputEvent& event);
    // Events waiting for a later frame.
    size_t Pending() const { return queue.size(); }
    // Replays the script from the start of the run (Time::unscaledTime 0).
    void SetScript(InputScript script);
    // While on, events pushed from outside (the window, the page) are dropped and only the
    // script plays: a replay shown to the player is not theirs to steer.
    void IgnorePushed(bool on) { ignorePushed = on; }

    void BeginFrame() override;

private:
    void PullScript();
    bool Apply(const InputEvent& e); // false: it waits for the next frame

    std::vector<InputEvent> queue;
    InputScript script;
    size_t nextScriptEntry = 0;
    bool ignorePushed = false;
};

} // namespace sb
