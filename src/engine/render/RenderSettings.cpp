/*
 * Works out how much surface colour linear fog leaves at a distance, and restores the shared
 * settings to their starting values.
 */
#include "engine/render/RenderSettings.h"

namespace sb {

float RenderSettings::FogFactor(float d) {
    if (!fog) return 1.0f;
    const float span = fogEndDistance - fogStartDistance;
    if (span <= 0) return d >= fogEndDistance ? 0.0f : 1.0f;
    // With start 0 and end 300, d = 75 gives 0.75.
    return Clamp01((fogEndDistance - d) / span);
}

void RenderSettings::Reset() {
    fog = false;
    fogColor = Rgba{0.5f, 0.5f, 0.5f, 1};
    fogStartDistance = 0;
    fogEndDistance = 300;
    ambientLight = Rgba{0.45f, 0.45f, 0.5f, 1};
    lightColor = Rgba{0.75f, 0.75f, 0.7f, 1};
    lightDirection = Vec3(-0.3f, -0.8f, 0.5f);
}

} // namespace sb
