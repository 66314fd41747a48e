#include "game/util/FPSDisplay.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/Time.h"
#include "engine/ui/ImmediateGui.h"

namespace sb {

SB_REGISTER(FPSDisplay, Component)
void FPSDisplay::Bind(ClassBinder<FPSDisplay>& b) { b.Field<&FPSDisplay::deltaTime>("deltaTime", "Smoothed frame time (s)"); }

void FPSDisplay::Update() {
    // Exponential smoothing: each frame moves a tenth of the way to the new frame time.
    deltaTime += (Time::deltaTime - deltaTime) * 0.1f;
}

std::size_t FPSDisplay::FormatText(float dt, char* buffer, std::size_t size) {
    // Halves round away from zero, as "0.0" and "0." number formats do.
    const double msec = std::round(static_cast<double>(dt * 1000.0f) * 10.0) / 10.0;
    int n;
    if (dt > 0.0f && std::isfinite(dt)) {
        const double fps = std::round(static_cast<double>(1.0f / dt));
        n = std::snprintf(buffer, size, "%.1f ms (%.0f fps)", msec, fps);
    } else {
        // 1 / 0 has no meaning as a rate.
        n = std::snprintf(buffer, size, "%.1f ms (-- fps)", msec);
    }
    if (n < 0) return 0;
    return static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : size - 1;
}

void FPSDisplay::OnGUI() {
    const Vec2 screen = ImmediateGui::ScreenSize();
    const int w = static_cast<int>(screen.x);
    const int h2 = static_cast<int>(screen.y) * 2 / 50;
    LabelStyle style;
    style.alignment = LabelStyle::Align::UpperLeft;
    style.fontSize = h2;
    style.color = Rgba{0.0f, 0.0f, 0.5f, 1.0f};
    char text[64];
    const std::size_t length = FormatText(deltaTime, text, sizeof text);
    ImmediateGui::DrawLabel(ScreenRect{0, 0, static_cast<float>(w), static_cast<float>(h2)}, std::string_view(text, length), style);
}

} // namespace sb
