#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace sb {

// The size of the drawing surface in pixels. The window sets it when it opens
// and on every resize; headless runs keep the portrait default.
class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int width();
    static int height();
    static Vec2 size() { return Vec2(static_cast<float>(width()), static_cast<float>(height())); }
    // Sizes below one pixel are taken as one pixel, so conversions never divide by zero.
    static void SetSize(int width, int height);

    // Pixels at each edge that a notch, rounded corners or a home bar may hide,
    // as the platform reports them (none where it reports nothing).
    struct Insets {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    static Insets safeInsets();
    static void SetSafeInsets(Insets insets);

    // Changes whenever the size or the insets change.
    static uint64_t Version();
};

} // namespace sb
