// The gameplay screen with its heads-up display, from the shipped main scene
// after a tap has started play (title faded out, HUD faded in, speed lines on),
// the finger held on a track with the obstacle generation switched off (no
// obstacles: the display's cost alone, nothing to hit), in a level of four objectives,
// so the display stays up for the whole measurement:
//   Drawn: 540 x 960 on Mesa's software renderer (SDL's offscreen driver through
//   EGL, llvmpipe): frames per second, draw calls and heap allocations per
//   frame. The goal is 60 frames per second.
//   Update: headless, each frame plus the interface's CPU work of a drawn frame
//   (every canvas laid out and turned into triangles): time and heap
//   allocations per frame. The goal is none in steady play.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "AllocationCounter.h"
#include "DrawLoop.h"
#include "app/CommandLine.h"
#include "app/MainScene.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/SpriteBatch.h"
#include "engine/settings/MemorySettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiGeometry.h"
#include "game/GameModule.h"
#include "game/generation/LevelGenerator.h"
#include "game/ui/GameplayScreen.h"
#include "game/ui/UIScreen.h"

namespace {
using namespace sb;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 240; // the fades done, the pools and the driver's shader variants warm

struct HudGame {
    HudGame() {
        SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>()); // the player's progress stays untouched
        SettingsStore::Current().SetInt("HasData", 1);
        SettingsStore::Current().SetInt("MaxObjectives", 4);
        Log::SetSink([](Log::Level, std::string_view) {});
        RegisterEngineTypes();
        RegisterGameTypes();
        Random::InitState(0);
        engine = std::make_unique<Engine>();
        engine->physics = &physics;
        engine->input = &input;
        loaded = app::SetUpMainScenes(*engine, app::Options{});
        if (LevelGenerator* generator = FindObjectOfType<LevelGenerator>()) generator->DisableObstacleGeneration = true;
        else loaded = false;
    }
    ~HudGame() {
        engine.reset();
        Log::SetSink(nullptr);
        SettingsStore::SetCurrent(nullptr);
    }
    // A tap on the title plays; the finger stays down, so the carrier flies and the speed lines run.
    void PressToPlay() {
        InputEvent e;
        e.type = InputEvent::Type::Press;
        e.position = Vec2(0.5f, 0.4f) * Screen::size();
        input.Push(e);
    }
    bool HudShown() const {
        const GameplayScreen* hud = FindObjectOfType<GameplayScreen>();
        return hud && UIScreen::IsShown(hud->gameObject());
    }

    EventInput input;
    PhysicsWorld physics; // outlives the engine, whose objects leave it on destruction
    std::unique_ptr<Engine> engine;
    bool loaded = false;
};

void BM_DrawGameplayHud(benchmark::State& state) {
    SdlPlatform platform;
    if (!bench::OpenOffscreenWindow(platform, state)) return;
    HudGame game;
    if (!game.loaded) {
        state.SkipWithError("the shipped main scene did not load");
        return;
    }
    game.engine->renderer = platform.Renderer();
    game.PressToPlay();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        game.engine->Frame(kFrameTime);
        platform.Present();
    }
    if (!game.HudShown()) {
        state.SkipWithError("the tap did not bring the heads-up display up");
        return;
    }
    bench::DrawFrames(state, *game.engine, platform, kFrameTime);
    state.counters["hud_shown_at_end"] = game.HudShown() ? 1 : 0;
}
BENCHMARK(BM_DrawGameplayHud)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_HudUpdate(benchmark::State& state) {
    HudGame game;
    if (!game.loaded) {
        state.SkipWithError("the shipped main scene did not load");
        return;
    }
    game.PressToPlay();
    for (int i = 0; i < kWarmUpFrames; ++i) game.engine->Frame(kFrameTime);
    if (!game.HudShown()) {
        state.SkipWithError("the tap did not bring the heads-up display up");
        return;
    }
    SpriteBatch batch;
    const Font* font = Font::Default();
    auto frame = [&] {
        game.engine->Frame(kFrameTime);
        batch.Clear();
        for (Canvas* c : Canvas::Sorted()) {
            c->Layout(Screen::size());
            UiGeometry::AppendCanvas(*c, batch, font);
        }
    };
    for (int i = 0; i < 60; ++i) frame(); // the batch at its full size
    const size_t before = bench::HeapAllocations();
    int64_t frames = 0, allocatingFrames = 0, interfaceAllocs = 0;
    for (auto _ : state) {
        const size_t start = bench::HeapAllocations();
        frame();
        const size_t now = bench::HeapAllocations();
        if (now != start) ++allocatingFrames;
        ++frames;
    }
    // The interface's own share: the display's update and its layout and triangles, apart
    // from the rest of the game (a target reached lays out the next layout, which allocates).
    for (int i = 0; i < 600; ++i) {
        const size_t start = bench::HeapAllocations();
        batch.Clear();
        for (Canvas* c : Canvas::Sorted()) {
            c->Layout(Screen::size());
            UiGeometry::AppendCanvas(*c, batch, font);
        }
        interfaceAllocs += static_cast<int64_t>(bench::HeapAllocations() - start);
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::HeapAllocations() - before - static_cast<size_t>(interfaceAllocs)) /
                                         static_cast<double>(frames);
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["interface_allocs"] = static_cast<double>(interfaceAllocs);
    state.counters["hud_shown_at_end"] = game.HudShown() ? 1 : 0;
    state.counters["ui_triangles"] = static_cast<double>(batch.Vertices().size()) / 3.0;
}
// 50 s of play: within the level's first objectives, the display up throughout.
BENCHMARK(BM_HudUpdate)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
