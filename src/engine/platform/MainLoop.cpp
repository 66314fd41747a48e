#include "engine/platform/MainLoop.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/Engine.h"
#include "engine/input/EventInput.h"
#include "engine/platform/Platform.h"

namespace sb {

int64_t FrameLimit(const LoopSettings& s) {
    if (s.fixedFrameTime <= 0 || s.seconds < 0) return -1;
    const double frames = std::round(static_cast<double>(s.seconds) / s.fixedFrameTime);
    return frames >= 9.0e18 ? INT64_MAX : static_cast<int64_t>(frames);
}

int64_t RunMainLoop(Engine& engine, Platform& platform, EventInput& input, const LoopSettings& s) {
    engine.input = &input;
    engine.renderer = platform.Renderer();
    const bool fixed = s.fixedFrameTime > 0;
    const int64_t frameLimit = FrameLimit(s);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double elapsed = 0;
    int64_t frames = 0;
    for (;;) {
        if (frameLimit >= 0 && frames >= frameLimit) break;
        if (s.stop && *s.stop) break;
        if (!fixed && s.seconds >= 0 && elapsed >= s.seconds) break;
        if (!platform.PumpEvents(engine, input)) break;
        float dt = s.fixedFrameTime;
        if (!fixed) {
            if (s.maxFrameRate > 0 && frames > 0) std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / s.maxFrameRate));
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        engine.Frame(dt);
        if (s.afterFrame) s.afterFrame();
        elapsed += dt;
        ++frames;
        const bool lastFrame = (frameLimit >= 0 && frames >= frameLimit) || (!fixed && s.seconds >= 0 && elapsed >= s.seconds);
        if (lastFrame && s.afterLastFrame) s.afterLastFrame();
        platform.Present();
    }
    return frames;
}

} // namespace sb
