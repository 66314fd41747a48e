#pragma once
#include <cstddef>

#include "engine/scene/Component.h"

namespace sb {

// Shows the smoothed frame time and rate in the top-left corner through the
// immediate-mode label: "20.0 ms (50 fps)".
class FPSDisplay : public Component {
    SB_CLASS(FPSDisplay)
public:
    // Smoothed scaled frame time, seconds.
    float deltaTime = 0;

    // The label text for a smoothed frame time, written into buffer (no heap).
    // A time of 0 or less has no rate to show: the rate reads "--".
    static std::size_t FormatText(float deltaTime, char* buffer, std::size_t size);

protected:
    void Update() override;
    void OnGUI() override;
};

} // namespace sb
