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
    bench::DrawFrames(state, engine, platform, 1.0f / 60.0f);
}
BENCHMARK(BM_DrawFirstLookScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The shipped main scene in play (the carrier held down the track, its layout
// and the heads-up display on screen), drawn as the window would draw it.
void BM_DrawShippedSceneInPlay(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    RegisterEngineTypes();
    RegisterGameTypes();
    Log::SetSink([](Log::Level, std::string_view) {}); // the content's information lines would repeat every run
    SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
    {
        SdlPlatform platform;
        WindowOptions window;
        window.vsync = false;
        std::string error;
        if (!platform.Open(window, error)) {
            state.SkipWithError(("no offscreen GL: " + error).c_str());
            return;
        }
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
        InputEvent press;
        press.type = InputEvent::Type::Press;
        press.position = Vec2(0.5f, 0.4f) * Screen::size(); // clear of the buttons
        for (int i = 0; i < 180; ++i) { // the first layout is laid out 1.5 s in
            if (i == 120) input.Push(press);
            engine.Frame(1.0f / 60.0f);
            platform.Gl()->Finish(); // no queue of unfinished frames into the measured ones
            platform.Present();
        }
        bench::DrawFrames(state, engine, platform, 1.0f / 60.0f);
    }
    SettingsStore::SetCurrent(nullptr);
    Log::SetSink(nullptr);
}
BENCHMARK(BM_DrawShippedSceneInPlay)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
