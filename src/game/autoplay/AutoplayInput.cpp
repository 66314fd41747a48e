/*
 * Turns the finger AutoPlayer decides on each frame into press, move and release events by
 * comparing it with the last one sent.
 */
#include "game/autoplay/AutoplayInput.h"

#include "engine/input/EventInput.h"
#include "engine/platform/Screen.h"

namespace sb {

void AutoplayInput::BeforeFrame(World& world) {
    view.Look(world);
    const Finger f = player.Decide(view);
    auto push = [&](InputEvent::Type type) {
        InputEvent e;
        e.type = type;
        e.position = f.viewport * Screen::size();
        input.Push(e);
    };
    if (f.down && !sent.down) push(InputEvent::Type::Press);
    else if (sent.down && f.viewport != sent.viewport) push(InputEvent::Type::Move);
    // A finger that moved and lifted in one frame sends its move first, then the release.
    if (!f.down && sent.down) push(InputEvent::Type::Release);
    sent = f;
}

} // namespace sb
