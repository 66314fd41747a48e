#include "engine/input/EventInput.h"

#include <array>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Interface.h"

namespace sb {
namespace {
// A script line is due in the first frame whose clock has reached it; the slack
// absorbs the float sum of frame times (far below one frame).
constexpr double kDueSlack = 1e-4;
// Due script lines wait in the script beyond this many queued events: a burst of
// lines due at once (a press and a release apply one a frame) would otherwise be
// walked whole on every frame until it drains.
constexpr size_t kMaxQueuedFromScript = 64;
} // namespace

EventInput::EventInput() {
    queue.reserve(256);
    Input::Reset();
}

void EventInput::Push(const InputEvent& event) {
    if (!ignorePushed) queue.push_back(event);
}

void EventInput::SetScript(InputScript s) {
    script = std::move(s);
    nextScriptEntry = 0;
}

void EventInput::PullScript() {
    const auto& entries = script.Entries();
    const Vec2 screen = Screen::size();
    while (nextScriptEntry < entries.size() && entries[nextScriptEntry].seconds <= Time::unscaledTime + kDueSlack &&
           queue.size() < kMaxQueuedFromScript) {
        const InputScriptEntry& s = entries[nextScriptEntry++];
        InputEvent e;
        e.position = s.viewport * screen;
        switch (s.action) {
        case InputScriptEntry::Action::Press: e.type = InputEvent::Type::Press; break;
        case InputScriptEntry::Action::Move: e.type = InputEvent::Type::Move; break;
        case InputScriptEntry::Action::Release:
            e.type = InputEvent::Type::Release;
            e.position = Input::Pointer().position;
            // The release happens where the last press or move left the pointer.
            for (size_t i = queue.size(); i-- > 0;)
                if (queue[i].type != InputEvent::Type::KeyDown && queue[i].type != InputEvent::Type::KeyUp) {
                    e.position = queue[i].position;
                    break;
                }
            break;
        case InputScriptEntry::Action::Key:
            // A key line is a tap: down now, up on the next frame.
            e.type = InputEvent::Type::KeyDown;
            e.key = s.key;
            queue.push_back(e);
            e.type = InputEvent::Type::KeyUp;
            break;
        }
        queue.push_back(e);
    }
}

bool EventInput::Apply(const InputEvent& e) {
    Input::FrameState& s = Input::Edit();
    PointerState& p = s.pointer;
    switch (e.type) {
    case InputEvent::Type::Press:
        if (p.isDown) { // a second source pressing while held: just a move
            p.position = e.position;
            return true;
        }
        if (p.wentUp) return false;
        p.isDown = p.wentDown = true;
        p.position = e.position;
        p.fingerId = e.fingerId;
        return true;
    case InputEvent::Type::Move:
        p.position = e.position;
        return true;
    case InputEvent::Type::Release:
        if (!p.isDown) return true;
        if (p.wentDown) return false;
        p.isDown = false;
        p.wentUp = true;
        p.position = e.position;
        return true;
    case InputEvent::Type::KeyDown:
    case InputEvent::Type::KeyUp: {
        if (e.key == Key::None || e.key >= Key::Count) return true;
        Input::KeyState& k = s.keys[static_cast<size_t>(e.key)];
        if (e.type == InputEvent::Type::KeyDown) {
            if (k.isDown) return true; // key repeat
            if (k.wentUp) return false;
            k.isDown = k.wentDown = true;
        } else {
            if (!k.isDown) return true;
            if (k.wentDown) return false;
            k.isDown = false;
            k.wentUp = true;
        }
        return true;
    }
    }
    return true;
}

void EventInput::BeginFrame() {
    Input::FrameState& s = Input::Edit();
    s.pointer.wentDown = s.pointer.wentUp = false;
    for (auto& k : s.keys) k.wentDown = k.wentUp = false;

    PullScript();
    // Events apply in order. One that must wait holds back the later events of
    // its own channel (the pointer, or that key), so each channel keeps its order.
    std::array<bool, static_cast<size_t>(Key::Count) + 1> blocked{};
    size_t kept = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        const InputEvent& e = queue[i];
        const bool isKey = e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp;
        const size_t channel = isKey && e.key < Key::Count ? static_cast<size_t>(e.key) + 1 : 0;
        if (!blocked[channel] && Apply(e)) continue;
        blocked[channel] = true;
        queue[kept++] = e;
    }
    queue.resize(kept);

    Interface::ProcessPointer();
}

} // namespace sb
