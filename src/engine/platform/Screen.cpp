#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/ui/ImmediateGui.h"

namespace sb {
namespace {
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
Screen::Insets insets;
} // namespace

Screen::Insets Screen::safeInsets() { return insets; }
void Screen::SetSafeInsets(Insets value) {
    auto clean = [](float v) { return v > 0 ? v : 0.0f; }; // NaN and negatives are none
    insets = Insets{clean(value.left), clean(value.right), clean(value.top), clean(value.bottom)};
}

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }

void Screen::SetSize(int w, int h) {
    screenWidth = std::max(1, w);
    screenHeight = std::max(1, h);
    ImmediateGui::SetScreenSize(size());
}

} // namespace sb
