// Drawing the first-look scene at 540 x 960 on Mesa's software renderer
// (SDL's offscreen driver through EGL, llvmpipe): frames per second, draw
// calls and heap allocations per frame. The goal is 60 frames per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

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

// The shipped main scene in play at a window of width x height, the automatic player (dodge)
// at the finger, so the game plays on through layouts, hits, fever and level ends as a
// player's would, after the first layout is laid out (1.5 s in).
struct ShippedSceneInPlay {
    SdlPlatform platform;
    EventInput input;
    PhysicsWorld physics;
    Engine engine;
    std::unique_ptr<AutoplayInput> bot;

    ShippedSceneInPlay(benchmark::State& state, int width, int height) {
        if (!bench::OpenOffscreenWindow(platform, state, width, height)) return;
        Random::InitState(0);
        engine.physics = &physics;
        engine.input = &input;
        engine.renderer = platform.Renderer();
        if (!app::SetUpMainScenes(engine, app::Options{})) {
            state.SkipWithError("the shipped main scene did not load");
            return;
        }
        bot = std::make_unique<AutoplayInput>(AutoPlayer(AutoPlayer::Kind::Dodge), input);
        for (int i = 0; i < 180; ++i) Frame();
    }
    bool Ready() const { return bot != nullptr; }
    void Frame() {
        bot->BeforeFrame(engine.world);
        engine.Frame(1.0f / 60.0f);
        platform.Gl()->Finish(); // no queue of unfinished frames into the measured ones
        platform.Present();
    }
};

// Runs the benchmark with the log quiet (the content's information lines would repeat
// every run) and the player's progress in memory.
template <typename Body>
void WithShippedContent(Body body) {
    RegisterEngineTypes();
    RegisterGameTypes();
    Log::SetSink([](Log::Level, std::string_view) {});
    SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
    body();
    SettingsStore::SetCurrent(nullptr);
    Log::SetSink(nullptr);
}

// The phone's window at half and full size, timed by frames of real time.
void DrawnSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h"})->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
}

// The shipped scene in play drawn as the window would draw it at w x h: frames per
// second, draw calls, heap allocations per frame, and the levels completed and the
// player's swipes while measured (play went on). The goal is 60 frames per second.
void BM_DrawShippedSceneInPlay(benchmark::State& state) {
    WithShippedContent([&] {
        ShippedSceneInPlay game(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        if (!game.Ready()) return;
        const int swipes0 = game.bot->Player().Swipes();
        const double levels0 = Raises(game.engine.world, "levelCompleteEvent");
        bench::TimeDrawnFrames(state, game.platform, [&] { game.Frame(); });
        state.counters["bot_swipes"] = game.bot->Player().Swipes() - swipes0;
        state.counters["levels_completed"] = Raises(game.engine.world, "levelCompleteEvent") - levels0;
    });
}
BENCHMARK(BM_DrawShippedSceneInPlay)->Apply(DrawnSizes);

// Where the time of a drawn frame of the shipped scene in play goes at w x h with the 3D
// scene at scale percent of it, pass by pass (ms a frame: clear, opaque meshes, transparent
// meshes, particles, the scene's upscale, the interface with its CPU side, present), each
// pass finished before the next starts.
void BM_DrawShippedScenePasses(benchmark::State& state) {
    WithShippedContent([&] {
        ShippedSceneInPlay game(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        if (!game.Ready()) return;
        GlRenderer& gl = *game.platform.Gl();
        gl.SetSceneScale(static_cast<float>(state.range(2)) / 100.0f);
        gl.MeasurePasses(true);
        GlRenderer::PassTimes sum;
        double present = 0, rest = 0;
        int64_t frames = 0;
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            const auto start = Clock::now();
            game.bot->BeforeFrame(game.engine.world);
            game.engine.Frame(1.0f / 60.0f);
            gl.Finish();
            const auto drawn = Clock::now();
            game.platform.Present();
            const auto shown = Clock::now();
            const GlRenderer::PassTimes& t = gl.LastPassTimes();
            const double passes = t.clear + t.opaque + t.transparent + t.particles + t.upscale + t.interface;
            sum.clear += t.clear;
            sum.opaque += t.opaque;
            sum.transparent += t.transparent;
            sum.particles += t.particles;
            sum.upscale += t.upscale;
            sum.interface += t.interface;
            present += std::chrono::duration<double, std::milli>(shown - drawn).count();
            rest += std::chrono::duration<double, std::milli>(drawn - start).count() - passes;
            ++frames;
        }
        const double n = static_cast<double>(frames > 0 ? frames : 1);
        state.counters["clear_ms"] = sum.clear / n;
        state.counters["opaque_ms"] = sum.opaque / n;
        state.counters["transparent_ms"] = sum.transparent / n;
        state.counters["particles_ms"] = sum.particles / n;
        state.counters["upscale_ms"] = sum.upscale / n;
        state.counters["interface_ms"] = sum.interface / n;
        state.counters["present_ms"] = present / n;
        state.counters["game_ms"] = rest / n; // the frame outside drawing
    });
}
BENCHMARK(BM_DrawShippedScenePasses)
    ->ArgNames({"w", "h", "scale"})
    ->Args({540, 960, 100})
    ->Args({1080, 1920, 100})
    ->Args({1080, 1920, 85})
    ->Args({1080, 1920, 70})
    ->Args({1080, 1920, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The render scale the chooser settles at in play at w x h: levels of 20 s (1,200 frames) of
// the shipped scene, each ended by a scene load as the game ends its levels, the chooser
// timing every frame. Reports the scale after each level, the last one's frames per second
// (every frame finished before the next, as in DrawShippedSceneInPlay) and its median frame.
void BM_RenderScaleSettles(benchmark::State& state) {
    WithShippedContent([&] {
        ShippedSceneInPlay game(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        if (!game.Ready()) return;
        GlRenderer& gl = *game.platform.Gl();
        gl.ChooseSceneScale(true);
        constexpr int kLevels = 6, kFrames = 1200;
        for (auto _ : state) {
            for (int level = 0; level < kLevels; ++level) {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < kFrames; ++i) game.Frame();
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                game.engine.scenes.LoadScene(0);
                game.Frame(); // the load, and the choice, at its end
                state.counters["scale_" + std::to_string(level + 1)] = gl.SceneScale();
                if (level + 1 == kLevels) {
                    state.counters["fps_last_level"] = kFrames / seconds;
                    state.counters["median_ms_last_level"] = gl.chooser.LastMedian() * 1000.0;
                }
            }
        }
    });
}
BENCHMARK(BM_RenderScaleSettles)->ArgNames({"w", "h"})->Args({1080, 1920})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
} // namespace
