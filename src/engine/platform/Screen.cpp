#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/ui/ImmediateGui.h"

namespace sb {
namespace {
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
} // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }

void Screen::SetSize(int w, int h) {
    screenWidth = std::max(1, w);
    screenHeight = std::max(1, h);
    ImmediateGui::SetScreenSize(size());
}

} // namespace sb
