#pragma once
#include <csignal>
#include <cstdint>
#include <functional>

namespace sb {

class Engine;
class EventInput;
class Platform;

struct LoopSettings {
    // Seconds to run; below 0, until the platform reports a quit.
    float seconds = -1;
    // Above 0: every frame advances exactly this much (headless runs and
    // screenshots, so they repeat); 0: frames follow the real clock.
    float fixedFrameTime = 0;
    // Above 0 (real-clock frames only): frames are spaced at least 1/this apart,
    // so a window whose swap does not wait for the display (no vsync, a
    // virtual X server) does not spin the processor.
    float maxFrameRate = 0;
    // Called after the last frame is drawn, before it is shown (screenshots).
    std::function<void()> afterLastFrame;
    // Called after every frame (the report's samples).
    std::function<void()> afterFrame;
    // When set, the loop ends before the next frame once *stop is non-zero (a
    // signal handler sets it).
    const volatile std::sig_atomic_t* stop = nullptr;
};

// The frames of a fixed-frame run, round(seconds / frame time), saturating (a huge
// run is long, never unlimited); -1 without a fixed frame time or a time limit.
int64_t FrameLimit(const LoopSettings& settings);

// Wires the platform's input and drawing into the engine and runs frames.
// With a fixed frame time it runs round(seconds / frame time) frames. Returns
// the number of frames run.
int64_t RunMainLoop(Engine& engine, Platform& platform, EventInput& input, const LoopSettings& settings);

} // namespace sb
