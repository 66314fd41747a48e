// Drawing the first-look scene at 540 x 960 on Mesa's software renderer
// (SDL's offscreen driver through EGL, llvmpipe): frames per second, draw
// calls and heap allocations per frame. The goal is 60 frames per second.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocationCounter.h"
#include "DrawLoop.h"
#include "app/CommandLine.h"
#include "app/FirstLookScene.h"
#include "app/MainScene.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/input/EventInput.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/settings/MemorySettingsStore.h"
#include "game/GameModule.h"
#include "game/autoplay/AutoplayInput.h"
#include "game/flow/GameEvent.h"

#include <nlohmann/json.hpp>

namespace {
using namespace sb;

void BM_DrawFirstLookScene(benchmark::State& state) {
    RegisterEngineTypes();
    SdlPlatform platform;
    if (!bench::OpenOffscreenWindow(platform, state)) return;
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
    bench::DrawFrames(state, engine, platform, 1.0f / 60.0f);
}
BENCHMARK(BM_DrawFirstLookScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Raises of a channel so far in this run.
double Raises(World& world, const char* channel) {
    nlohmann::json section;
    GameEvent::WriteReport(world, [&](const std::string&, nlohmann::json v) { section = std::move(v); });
    return section.contains(channel) ? section[channel]["raises"].get<double>() : 0.0;
}

// The shipped main scene in play, the automatic player (dodge) at the finger, so
// the game plays on through layouts, hits, fever and level ends as a player's would,
// drawn as the window would draw it at the size given (width x height): frames per
// second, draw calls, heap allocations per frame, and the levels completed and the player's
// swipes while measured (play went on). The goal is 60 frames per second.
void BM_DrawShippedSceneInPlay(benchmark::State& state) {
    RegisterEngineTypes();
    RegisterGameTypes();
    Log::SetSink([](Log::Level, std::string_view) {}); // the content's information lines would repeat every run
    SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
    {
        SdlPlatform platform;
        if (!bench::OpenOffscreenWindow(platform, state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) return;
        Random::InitState(0);
        EventInput input;
        PhysicsWorld physics;
        Engine engine;
        engine.physics = &physics;
        engine.input = &input;
        engine.renderer = platform.Renderer();
        if (!app::SetUpMainScenes(engine, app::Options{})) {
            state.SkipWithError("the shipped main scene did not load");
            return;
        }
        AutoplayInput bot(AutoPlayer(AutoPlayer::Kind::Dodge), input);
        auto frame = [&] {
            bot.BeforeFrame(engine.world);
            engine.Frame(1.0f / 60.0f);
            platform.Gl()->Finish(); // no queue of unfinished frames into the measured ones
            platform.Present();
        };
        for (int i = 0; i < 180; ++i) frame(); // the first layout is laid out 1.5 s in
        const size_t before = bench::HeapAllocations();
        const int swipes0 = bot.Player().Swipes();
        const double levels0 = Raises(engine.world, "levelCompleteEvent");
        int64_t frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        const double counted = static_cast<double>(frames > 0 ? frames : 1);
        state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
        state.counters["allocs_per_frame"] = static_cast<double>(bench::HeapAllocations() - before) / counted;
        state.counters["draw_calls"] = platform.Gl()->LastDrawCalls();
        state.counters["bot_swipes"] = bot.Player().Swipes() - swipes0;
        state.counters["levels_completed"] = Raises(engine.world, "levelCompleteEvent") - levels0;
    }
    SettingsStore::SetCurrent(nullptr);
    Log::SetSink(nullptr);
}
BENCHMARK(BM_DrawShippedSceneInPlay)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
} // namespace
