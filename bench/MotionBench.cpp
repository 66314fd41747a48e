// Smoothness of the shipped main scene: the carrier held down the track for ten
// seconds at 60 and at 120 frames a second, drawn at the physics pose or
// interpolated. Counts the frames in which the carrier moves but the camera or
// the carrier is drawn where it was the frame before (a judder: physics runs at
// 50 Hz).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/CommandLine.h"
#include "app/MainScene.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/PhysicsInterpolation.h"
#include "engine/settings/MemorySettingsStore.h"
#include "game/GameModule.h"
#include "game/projectile/Bullet.h"

namespace {
using namespace sb;

// Notes where the camera and the carrier are drawn each frame.
struct DrawnPoses final : RenderSystem {
    Transform* carrier = nullptr;
    Vec3 camera{0.0f}, body{0.0f};
    bool drawn = false;
    // Copies the poses the transforms hold at draw time, so any interpolation applied before
    // drawing shows up here. With no main camera the old value stays, and the loop then counts the
    // camera as still.
    void Draw(World&) override {
        if (Camera* c = Camera::main()) camera = c->transform().position();
        if (carrier) body = carrier->position();
        drawn = true;
    }
    void DrawImmediate() override {}
};

// At 60 frames a second, ten seconds give 600 frames for about 500 physics steps, so some 100
// frames get no new step; at 120 it is about 700 of 1200. Those are the frames interpolation has
// to fill.
void BM_StillFramesWhileMoving(benchmark::State& state) {
    const float fps = static_cast<float>(state.range(0));
    const bool interpolate = state.range(1) != 0;
    int64_t moving = 0, cameraStill = 0, carrierStill = 0;
    for (auto _ : state) {
        Log::SetSink([](Log::Level, std::string_view) {});
        SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
        RegisterEngineTypes();
        RegisterGameTypes();
        Random::InitState(0);
        PhysicsInterpolation::enabled = interpolate;
        {
            // Declared before the engine, so input and physics outlive the engine that points to
            // them.
            EventInput input;
            PhysicsWorld physics;
            Engine engine;
            engine.physics = &physics;
            engine.input = &input;
            DrawnPoses poses;
            engine.renderer = &poses;
            if (!app::SetUpMainScenes(engine, app::Options{}) || !FindObjectOfType<Bullet>()) {
                state.SkipWithError("the shipped main scene did not load");
                break;
            }
            Bullet* carrier = FindObjectOfType<Bullet>();
            poses.carrier = &carrier->transform();
            // Only a press is pushed and no release follows, so the hold lasts for the whole run.
            InputEvent press;
            press.type = InputEvent::Type::Press;
            // Screen fractions become pixels: a 1000 by 2000 screen gives (500, 800).
            press.position = Vec2(0.5f, 0.4f) * Screen::size();
            input.Push(press);
            Vec3 lastCamera{0.0f}, lastBody{0.0f};
            const int frames = static_cast<int>(fps * 10);
            for (int i = 0; i < frames; ++i) {
                engine.Frame(1.0f / fps);
                // Motion is judged by the body's velocity, not its drawn pose, so a repeated pose
                // can still count as a judder. Without a rigid body no frame counts.
                const bool moves = carrier->rb && glm::length(carrier->rb->velocity()) > 0.5f;
                // The first frame has no earlier pose to compare with.
                if (moves && i > 0) {
                    ++moving;
                    // The comparison is exact: the slightest shift counts as movement.
                    cameraStill += poses.camera == lastCamera;
                    carrierStill += poses.body == lastBody;
                }
                lastCamera = poses.camera;
                lastBody = poses.body;
            }
        }
        // These settings are process-wide, so they are reset for the next run, after the block
        // above has destroyed the engine.
        PhysicsInterpolation::enabled = true;
        SettingsStore::SetCurrent(nullptr);
        Log::SetSink(nullptr);
    }
    const double n = static_cast<double>(moving);
    state.counters["moving_frames"] = n;
    state.counters["camera_still_frames"] = static_cast<double>(cameraStill);
    state.counters["carrier_still_frames"] = static_cast<double>(carrierStill);
    // With 600 moving frames and 100 still ones the share is about 0.17; with none moving it is 0,
    // not a division by zero.
    state.counters["camera_still_share"] = n > 0 ? static_cast<double>(cameraStill) / n : 0;
}
BENCHMARK(BM_StillFramesWhileMoving)
    ->ArgNames({"fps", "interpolated"})
    ->Args({60, 0})
    ->Args({60, 1})
    ->Args({120, 0})
    ->Args({120, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
