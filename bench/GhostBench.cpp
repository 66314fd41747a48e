// The ghost's cost in a frame of play: the shipped main scene stepped headless in
// held play, without a ghost and with one following a recorded track (one look-up
// and one move a frame, no world of its own), side by side. Headless: the one more
// translucent blade it draws is not in these figures.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "ShippedGame.h"
#include "game/share/Ghost.h"

namespace {
using namespace sb;

void BM_GameFrameGhost(benchmark::State& state) {
    // A track longer than the measured frames: the ghost is shown in every one.
    std::vector<Vec3> track;
    if (state.range(0) == 1)
        for (int i = 0; i < 200000; ++i) track.push_back(Vec3(0.0f, 1.0f, 0.05f * static_cast<float>(i)));
    Ghost::SetTrack(track);
    bench::ShippedGame game;
    if (!game.loaded) {
        state.SkipWithError("the shipped main scene did not load (see the log)");
        return;
    }
    game.Send(InputEvent::Type::Press);
    for (int i = 0; i < 600; ++i) game.Step(true);
    const size_t heap0 = bench::HeapAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        game.Step(true);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::HeapAllocations() - heap0) / static_cast<double>(frames);
    Ghost::SetTrack({});
}
BENCHMARK(BM_GameFrameGhost)->ArgName("ghost")->Arg(0)->Arg(1)->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace
