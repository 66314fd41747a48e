#pragma once
#include "engine/core/Math.h"

namespace sb {

// The scene's fog and light, read by the renderer every frame; game code
// writes the fields directly (the level ramps pull fogEndDistance in and out).
struct RenderSettings {
    static inline bool fog = false;
    static inline Rgba fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;
    static inline Rgba ambientLight{0.45f, 0.45f, 0.5f, 1};
    static inline Rgba lightColor{0.75f, 0.75f, 0.7f, 1};
    static inline Vec3 lightDirection{-0.3f, -0.8f, 0.5f}; // direction the light travels, world space

    // Linear fog: how much of the surface colour is left at a distance d in
    // front of the camera: (end − d) / (end − start), clamped to 0..1; so the
    // surface shows untouched at the start distance and is pure fog colour from
    // the end distance on. With end ≤ start it is a step at the end distance.
    static float FogFactor(float distance);
    static void Reset();
};

} // namespace sb
