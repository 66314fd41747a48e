/*
 * Drives the engine frame by frame until a time limit, a stop flag or the platform's quit ends the
 * run. The constructor reads the platform's renderer once, so one created later is not picked up.
 * Each Step pumps events, runs a frame with a fixed or measured time, calls the after-frame hooks
 * and presents.
 */
#include "engine/platform/MainLoop.h"

#include <cmath>
#include <thread>

#include "engine/Engine.h"
#include "engine/input/EventInput.h"
#include "engine/platform/Platform.h"

namespace sb {

int64_t FrameLimit(const LoopSettings& s) {
    if (s.fixedFrameTime <= 0 || s.seconds < 0) return -1;
    // 10 seconds at 0.25 give 40 frames. Rounding absorbs the float error of frame times such as
    // 0.1, which truncation could turn into a lost frame.
    const double frames = std::round(static_cast<double>(s.seconds) / s.fixedFrameTime);
    // Converting a double too large for int64_t is undefined, so such counts saturate first.
    return frames >= 9.0e18 ? INT64_MAX : static_cast<int64_t>(frames);
}

MainLoop::MainLoop(Engine& e, Platform& p, EventInput& in, const LoopSettings& s)
    : engine(e), platform(p), input(in), settings(s), frameLimit(FrameLimit(s)), last(std::chrono::steady_clock::now()) {
    engine.input = &input;
    engine.renderer = platform.Renderer();
}

bool MainLoop::TimeUp() const {
    if (frameLimit >= 0) return frames >= frameLimit;
    return settings.fixedFrameTime <= 0 && settings.seconds >= 0 && elapsed >= settings.seconds;
}

bool MainLoop::Step() {
    using Clock = std::chrono::steady_clock;
    if (TimeUp() || (settings.stop && *settings.stop) || !platform.PumpEvents(engine, input)) return false;
    float dt = settings.fixedFrameTime;
    if (dt <= 0) {
        if (settings.maxFrameRate > 0 && frames > 0) std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / settings.maxFrameRate));
        const auto now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
    }
    engine.Frame(dt);
    if (settings.afterFrame) settings.afterFrame();
    elapsed += dt;
    ++frames;
    // The frame is already counted here, so this is true just after the last one; a run cut short
    // by a stop or quit skips the hook.
    if (TimeUp() && settings.afterLastFrame) settings.afterLastFrame();
    platform.Present();
    return true;
}

int64_t RunMainLoop(Engine& engine, Platform& platform, EventInput& input, const LoopSettings& settings) {
    MainLoop loop(engine, platform, input, settings);
    while (loop.Step()) {}
    return loop.Frames();
}

} // namespace sb
