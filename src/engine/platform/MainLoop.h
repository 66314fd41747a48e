#pragma once
#include <chrono>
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
    // Above 0: frames are spaced at least 1/this of real time apart, so a window
    // whose swap does not wait for the display (no vsync, a virtual X server)
    // does not spin the processor, and fixed frames play at their own pace.
    float maxFrameRate = 0;
    // Called after the last frame is drawn, before it is shown (screenshots).
    std::function<void()> afterLastFrame;
    // Called before each frame, once the window's events are in: an automatic
    // player reads the frame just shown and pushes its pointer events.
    std::function<void()> beforeFrame;
    // Called after every frame (the report's samples, recordings).
    std::function<void()> afterFrame;
    // When set, the loop ends before the next frame once *stop is non-zero (a
    // signal handler sets it).
    const volatile std::sig_atomic_t* stop = nullptr;
};

// The frames of a fixed-frame run, round(seconds / frame time), saturating (a huge
// run is long, never unlimited); -1 without a fixed frame time or a time limit.
int64_t FrameLimit(const LoopSettings& settings);

// One frame at a time of the main loop: a desktop runs Step until it says
// stop; a browser calls it from its frame callback. With a fixed frame time
// the loop runs FrameLimit frames.
class MainLoop {
public:
    // Wires the platform's input and drawing into the engine.
    MainLoop(Engine& engine, Platform& platform, EventInput& input, const LoopSettings& settings);
    // Events, one engine frame, present. False, having run no frame, once the
    // loop is over (the seconds have passed, a stop was asked for or the
    // platform reported a quit).
    bool Step();
    int64_t Frames() const { return frames; }
    // After frames were held back (a page on hold, a lost context): the next
    // frame's time counts from now, not from the last frame run.
    void Resume() { last = std::chrono::steady_clock::now(); }

private:
    bool TimeUp() const;

    Engine& engine;
    Platform& platform;
    EventInput& input;
    LoopSettings settings;
    int64_t frameLimit = -1;
    std::chrono::steady_clock::time_point last;
    double elapsed = 0;
    int64_t frames = 0;
};

// Runs the loop to its end; returns the number of frames run.
int64_t RunMainLoop(Engine& engine, Platform& platform, EventInput& input, const LoopSettings& settings);

} // namespace sb
