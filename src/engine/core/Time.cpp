/*
 * Puts the shared frame clocks and step limits back to the values their declarations give.
 */
#include "engine/core/Time.h"

namespace sb {

void Time::Reset() {
    timeScale = 1.0f;
    deltaTime = unscaledDeltaTime = 0.0f;
    time = unscaledTime = fixedTime = 0.0;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3;
    maxFixedStepsPerFrame = 20;
    frameCount = 0;
    inFixedStep = false;
}

} // namespace sb
