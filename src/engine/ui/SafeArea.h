#pragma once
#include "engine/core/Math.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Component.h"
#include "engine/ui/Interface.h"

namespace sb {

// Keeps an element (laid out by its canvas) clear of the screen's unsafe
// edges: its rectangle loses the platform's safe-area insets, and on a screen
// taller than tallAspect (height / width) at least tallTop and tallBottom of the
// height at the top and bottom, for a notch and a home bar the platform may not
// report. Put it on a full-screen panel; what it holds then stays in view.
// Set through the setters, so the canvas sees the change.
class SafeArea : public Component {
    SB_CLASS(SafeArea)
public:
    float tallAspect() const { return tallAspectValue; }
    void SetTallAspect(float value) { SetLayoutValue(tallAspectValue, value); }
    float tallTop() const { return tallTopValue; }
    void SetTallTop(float value) { SetLayoutValue(tallTopValue, value); }
    float tallBottom() const { return tallBottomValue; }
    void SetTallBottom(float value) { SetLayoutValue(tallBottomValue, value); }

    // The insets, in pixels, for a screen of that size and the platform's insets.
    Screen::Insets InsetsFor(Vec2 screenSize, Screen::Insets platform) const;

    void OnFieldsWritten() override { Interface::Touch(); }

private:
    float tallAspectValue = 2.0f;
    float tallTopValue = 0.045f;
    float tallBottomValue = 0.025f;
};

} // namespace sb
