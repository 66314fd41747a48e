// Drawing the first-look scene at 540 x 960 on Mesa's software renderer
// (SDL's offscreen driver through EGL, llvmpipe): frames per second, draw
// calls and heap allocations per frame. The goal is 60 frames per second.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocationCounter.h"
#include "app/FirstLookScene.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/input/EventInput.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/platform/SdlPlatform.h"

namespace {
using namespace sb;

void BM_DrawFirstLookScene(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    RegisterEngineTypes();
    SdlPlatform platform;
    WindowOptions window;
    window.vsync = false;
    std::string error;
    if (!platform.Open(window, error)) {
        state.SkipWithError(("no offscreen GL: " + error).c_str());
        return;
    }
    app::FirstLookAssets assets;
    Engine engine;
    EventInput input;
    engine.input = &input;
    engine.renderer = platform.Renderer();
    app::BuildFirstLookScene(engine.world, assets);
    for (int i = 0; i < 120; ++i) { // warm the pools, the particles and the driver's shader variants
        engine.Frame(1.0f / 60.0f);
        platform.Present();
    }
    const size_t before = bench::HeapAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        platform.Gl()->Finish();
        platform.Present();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames));
    state.counters["draw_calls"] = platform.Gl()->LastDrawCalls();
}
BENCHMARK(BM_DrawFirstLookScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
