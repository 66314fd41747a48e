#include "engine/platform/MainLoop.h"

#include <cmath>
#include <thread>

#include "engine/Engine.h"
#include "engine/input/EventInput.h"
#include "engine/platform/Platform.h"

namespace sb {

MainLoop::MainLoop(Engine& e, Platform& p, EventInput& in, const LoopSettings& s)
    : engine(e), platform(p), input(in), settings(s), last(std::chrono::steady_clock::now()) {
    engine.input = &input;
    engine.renderer = platform.Renderer();
    if (settings.fixedFrameTime > 0 && settings.seconds >= 0) frameLimit = std::lround(settings.seconds / settings.fixedFrameTime);
}

bool MainLoop::Done() const {
    if (frameLimit >= 0) return frames >= frameLimit;
    return settings.fixedFrameTime <= 0 && settings.seconds >= 0 && elapsed >= settings.seconds;
}

bool MainLoop::Step() {
    using Clock = std::chrono::steady_clock;
    if (Done() || !platform.PumpEvents(engine, input)) return false;
    float dt = settings.fixedFrameTime;
    if (dt <= 0) {
        if (settings.maxFrameRate > 0 && frames > 0) std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / settings.maxFrameRate));
        const auto now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
    }
    engine.Frame(dt);
    elapsed += dt;
    ++frames;
    if (Done() && settings.afterLastFrame) settings.afterLastFrame();
    platform.Present();
    return true;
}

int RunMainLoop(Engine& engine, Platform& platform, EventInput& input, const LoopSettings& settings) {
    MainLoop loop(engine, platform, input, settings);
    while (loop.Step()) {}
    return loop.Frames();
}

} // namespace sb
