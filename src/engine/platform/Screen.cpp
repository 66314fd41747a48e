/*
 * Holds the process-wide drawing size and safe insets, and counts their changes, so a caller can
 * notice one by comparing Version() with the number it kept. SetSize also passes the clamped size
 * on to ImmediateGui.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/ui/ImmediateGui.h"

namespace sb {
namespace {
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
Screen::Insets insets;
uint64_t version = 0;
} // namespace

uint64_t Screen::Version() { return version; }

Screen::Insets Screen::safeInsets() { return insets; }
void Screen::SetSafeInsets(Insets value) {
    auto clean = [](float v) { return v > 0 ? v : 0.0f; }; // NaN and negatives are none
    const Insets was = insets;
    insets = Insets{clean(value.left), clean(value.right), clean(value.top), clean(value.bottom)};
    // Adds 1 or 0. The cleaned values are compared, since a stored NaN would differ from itself
    // and count as a change every time.
    version += was.left != insets.left || was.right != insets.right || was.top != insets.top || was.bottom != insets.bottom;
}

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }

void Screen::SetSize(int w, int h) {
    const int wasWidth = screenWidth, wasHeight = screenHeight;
    screenWidth = std::max(1, w);
    screenHeight = std::max(1, h);
    version += screenWidth != wasWidth || screenHeight != wasHeight;
    ImmediateGui::SetScreenSize(size());
}

} // namespace sb
