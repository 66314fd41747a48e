#pragma once
#include <cstdint>

namespace sb {

// Clocks of the current frame. The engine's frame writes them; everyone reads.
// During physics ticks deltaTime reads as the fixed step.
struct Time {
    static inline float timeScale = 1.0f;            // 0 freezes scaled time
    static inline float deltaTime = 0.0f;            // scaled seconds of this frame
    static inline float unscaledDeltaTime = 0.0f;    // real seconds of this frame
    static inline double time = 0.0;                 // scaled seconds since start
    static inline double unscaledTime = 0.0;         // real seconds since start
    static inline double fixedTime = 0.0;            // scaled clock of the physics steps
    static inline float fixedDeltaTime = 0.02f;      // scaled seconds per physics step
    static inline float maximumDeltaTime = 1.0f / 3; // a longer real frame is cut to this
    static inline int maxFixedStepsPerFrame = 20;    // catch-up bound; the rest of a long stall is dropped
    static inline int64_t frameCount = 0;
    static inline bool inFixedStep = false;

    static void Reset();
};

} // namespace sb
