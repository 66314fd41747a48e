#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"

namespace sb::bench {

// Draws one frame of dt per benchmark iteration as the window would and reports "fps",
// "allocs_per_frame" and "draw_calls". Each frame is finished before it is shown, so no queue of
// unfinished frames flatters the rate.
inline void DrawFrames(benchmark::State& state, Engine& engine, SdlPlatform& platform, float dt = 1.0f / 60.0f) {
    const size_t before = HeapAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(dt);
        platform.Gl()->Finish();
        platform.Present();
        ++frames;
    }
    const double counted = static_cast<double>(frames > 0 ? frames : 1);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(HeapAllocations() - before) / counted);
    state.counters["draw_calls"] = platform.Gl()->LastDrawCalls();
}

} // namespace sb::bench
