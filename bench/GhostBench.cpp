// The ghost's cost in a frame of play, side by side with a frame without one: the
// shipped main scene stepped headless in held play (one look-up and one move a frame,
// no world of its own), and the same game drawn at 540 x 960 with the ghost's blade,
// glow and trail in view.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "BotGame.h"
#include "DrawLoop.h"
#include "ShippedGame.h"
#include "engine/core/Log.h"
#include "engine/settings/MemorySettingsStore.h"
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

// The ghost's drawn cost: the shipped game played by the automatic player (dodge) and
// drawn at 540 x 960, as the window draws it, without a ghost and with one (its blade,
// glow and trail) flying a little to the side of the lead blade, on the track of the
// same play recorded headless first, as a shared run's is. Run both with LP_NUM_THREADS=1.
constexpr int kDrawWarmUp = 180; // the first layout is laid out 1.5 s in
constexpr int kDrawFrames = 900;

// Play quiet and in memory: the content's information lines would repeat every run.
struct QuietMemoryRun {
    QuietMemoryRun() {
        Log::SetSink([](Log::Level, std::string_view) {});
        SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
    }
    ~QuietMemoryRun() {
        SettingsStore::SetCurrent(nullptr);
        Log::SetSink(nullptr);
    }
};

const std::vector<Vec3>& BesideTrack() {
    static const std::vector<Vec3> track = [] {
        std::vector<Vec3> t;
        QuietMemoryRun quiet;
        bench::BotGame game;
        if (!game.loaded) return t;
        Ghost::RecordInto(&t);
        for (int i = 0; i < kDrawWarmUp + kDrawFrames + 60; ++i) game.Frame();
        Ghost::RecordInto(nullptr);
        for (Vec3& p : t) p += Vec3(1.0f, 0.3f, 1.5f); // beside and a little ahead of the lead blade
        return t;
    }();
    return track;
}

void BM_DrawnFrameGhost(benchmark::State& state) {
    const std::vector<Vec3>& track = BesideTrack();
    if (track.empty()) {
        state.SkipWithError("the shipped main scene did not load to record the ghost's track");
        return;
    }
    QuietMemoryRun quiet;
    Ghost::SetTrack(state.range(0) == 1 ? track : std::vector<Vec3>{});
    {
        SdlPlatform platform;
        if (!bench::OpenOffscreenWindow(platform, state, 540, 960)) return;
        bench::BotGame game(&platform);
        if (!game.loaded) {
            state.SkipWithError("the shipped main scene did not load");
            return;
        }
        for (int i = 0; i < kDrawWarmUp; ++i) game.Frame();
        bench::TimeDrawnFrames(state, platform, [&] { game.Frame(); });
    }
    Ghost::SetTrack({});
}
BENCHMARK(BM_DrawnFrameGhost)
    ->ArgName("ghost")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kDrawFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
