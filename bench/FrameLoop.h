#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCounter.h"
#include "engine/Engine.h"

namespace sb::bench {

// Steps the engine one frame of dt per benchmark iteration and reports the
// heap allocations per frame as "allocs_per_frame".
inline void RunFrames(benchmark::State& state, Engine& engine, float dt = 1.0f / 60.0f) {
    const size_t before = HeapAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(dt);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(HeapAllocations() - before) / static_cast<double>(frames > 0 ? frames : 1));
}

} // namespace sb::bench
