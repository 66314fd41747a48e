#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace sb {

// A rectangle in screen pixels, origin top-left, y down (as immediate-mode interfaces use).
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct LabelStyle {
    int fontSize = 14;
    Rgba color{1, 1, 1, 1};
    enum class Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight } alignment =
        Align::UpperLeft;
};

// The immediate-mode interface pass: components add labels during their
// interface hook; the renderer draws them after the scene and clears the list.
class ImmediateGui {
public:
    struct Label {
        ScreenRect rect;
        std::string text;
        LabelStyle style;
    };

    static void DrawLabel(const ScreenRect& rect, std::string_view text, const LabelStyle& style);
    // This frame's labels (tests read them; the renderer draws them).
    static size_t LabelCount();
    static const Label& LabelAt(size_t index);
    static void Clear();
    // Screen size in pixels that labels are laid out against.
    static Vec2 ScreenSize();
    static void SetScreenSize(Vec2 size);
};

} // namespace sb
