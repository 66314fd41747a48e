/*
 * Computes an element's safe insets, raising the platform's top and bottom values on tall screens.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>

namespace sb {

SB_REGISTER(SafeArea, Component)
void SafeArea::Bind(ClassBinder<SafeArea>& b) {
    b.Field<&SafeArea::tallAspectValue>("tallAspect", "Height over width from which a notch is assumed")
        .Range(1, 10)
        .Field<&SafeArea::tallTopValue>("tallTop", "Fraction of the height kept clear at the top of a tall screen")
        .Range(0, 0.5f)
        .Field<&SafeArea::tallBottomValue>("tallBottom", "And at its bottom")
        .Range(0, 0.5f);
}

Screen::Insets SafeArea::InsetsFor(Vec2 screen, Screen::Insets platform) const {
    Screen::Insets out = platform;
    // With the defaults, 1000 by 2400 has ratio 2.4, so top is at least 108 and bottom 60. The
    // width test prevents division by zero.
    if (screen.x > 0 && screen.y / screen.x >= tallAspectValue) {
        out.top = std::max(out.top, screen.y * tallTopValue);
        out.bottom = std::max(out.bottom, screen.y * tallBottomValue);
    }
    return out;
}

} // namespace sb
