#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"

namespace sb::bench {

// Opens a window of `width` x `height` through SDL's offscreen driver on Mesa's software
// renderer, with no vsync to pace the frames. Without one the benchmark is skipped, saying why.
inline bool OpenOffscreenWindow(SdlPlatform& platform, benchmark::State& state, int width = 0, int height = 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    WindowOptions window;
    if (width > 0) window.width = width;
    if (height > 0) window.height = height;
    window.vsync = false;
    std::string error;
    if (platform.Open(window, error)) return true;
    state.SkipWithError(("no offscreen GL: " + error).c_str());
    return false;
}

// Runs `frame` (one frame drawn and shown) once per benchmark iteration and reports "fps",
// "allocs_per_frame" and "draw_calls".
template <class DrawOneFrame>
void TimeDrawnFrames(benchmark::State& state, SdlPlatform& platform, DrawOneFrame&& frame) {
    const size_t before = HeapAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const double counted = static_cast<double>(frames > 0 ? frames : 1);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(HeapAllocations() - before) / counted);
    state.counters["draw_calls"] = platform.Gl()->LastDrawCalls();
}

// Draws one frame of dt per benchmark iteration as the window would. Each frame is finished
// before it is shown, so no queue of unfinished frames flatters the rate.
inline void DrawFrames(benchmark::State& state, Engine& engine, SdlPlatform& platform, float dt = 1.0f / 60.0f) {
    TimeDrawnFrames(state, platform, [&] {
        engine.Frame(dt);
        platform.Gl()->Finish();
        platform.Present();
    });
}

} // namespace sb::bench
