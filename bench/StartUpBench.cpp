// The start of a window process, stage by stage, as the window build goes through it
// (offscreen, on the software renderer): the shipped font's glyphs rendered into its
// atlas; the window, its GL context and the renderer (shaders, the atlas uploaded with
// its mip levels); the shipped content loaded into the main scene (the music's loops
// handed to other threads, as a window does); the first frame drawn and finished. The font and the content are built once a process, so each run
// of this benchmark measures a cold start only in a process of its own:
//   spinblade_bench --benchmark_filter=StartUp   (run it 7 times; take the medians)
#include <benchmark/benchmark.h>

#include <chrono>

#include "DrawLoop.h"
#include "ShippedGame.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/Font.h"

namespace {
using namespace sb;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const Font* font = Font::Default();
        const auto t1 = Clock::now();
        SdlPlatform platform;
        if (!bench::OpenOffscreenWindow(platform, state)) return;
        const auto t2 = Clock::now();
        bench::ShippedGame game(0, nullptr, {}, true, true);
        if (!game.loaded) {
            state.SkipWithError("the shipped main scene did not load (see the log)");
            return;
        }
        game.engine.renderer = platform.Renderer();
        const auto t3 = Clock::now();
        game.engine.Frame(bench::kFrameTime);
        platform.Gl()->Finish();
        platform.Present();
        const auto t4 = Clock::now();
        state.counters["font_ms"] = Ms(t0, t1);
        state.counters["context_renderer_ms"] = Ms(t1, t2);
        state.counters["content_ms"] = Ms(t2, t3);
        state.counters["first_frame_ms"] = Ms(t3, t4);
        state.counters["total_ms"] = Ms(t0, t4);
        state.counters["font_loaded"] = font ? 1 : 0;
    }
}
BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
