#pragma once
#include "engine/core/Math.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Component.h"

namespace sb {

// Keeps an element (laid out by its canvas) clear of the screen's unsafe
// edges: its rectangle loses the platform's safe-area insets, and on a screen
// taller than tallAspect (height / width) at least tallTop and tallBottom of the
// height at the top and bottom, for a notch and a home bar the platform may not
// report. Put it on a full-screen panel; what it holds then stays in view.
class SafeArea : public Component {
    SB_CLASS(SafeArea)
public:
    float tallAspect = 2.0f;
    float tallTop = 0.045f;
    float tallBottom = 0.025f;

    // The insets, in pixels, for a screen of that size and the platform's insets.
    Screen::Insets InsetsFor(Vec2 screenSize, Screen::Insets platform) const;
};

} // namespace sb
