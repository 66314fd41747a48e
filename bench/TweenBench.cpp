// Five hundred objects moving by tweens (eased moves of every ease shape in
// loop and ping-pong, delayed moves, and endless Bézier sways that start a new
// path every second), each turning too: time per frame and heap allocations
// per frame, which should be zero.
#include <benchmark/benchmark.h>

#include <string>

#include "FrameLoop.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/scene/Transform.h"
#include "game/GameModule.h"
#include "game/generation/TweenMove.h"
#include "game/generation/TweenRotate.h"

namespace {
using namespace sb;

void BM_TweenFrame(benchmark::State& state) {
    RegisterEngineTypes();
    RegisterGameTypes();
    Engine engine;
    const std::vector<Curve> curves = TweenMove::GetAnimationCurves();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'm');
        GameObject* o = engine.world.CreateGameObject(std::move(name));
        o->transform().SetLocalPosition(Vec3(static_cast<float>(i % 10), 0, static_cast<float>(i / 10)));
        auto* move = o->AddComponent<TweenMove>();
        move->m_easeCurves = curves;
        move->easeType = static_cast<EaseType>(i % kEaseTypeCount);
        move->duration = 0.5f + 0.01f * static_cast<float>(i % 50);
        move->toPosition = Vec3(0, 2, static_cast<float>(i / 10));
        switch (i % 4) {
        case 0: move->loopType = TweenLoopMode::PingPong; break;
        case 1: move->loopType = TweenLoopMode::Loop; break;
        case 2:
            move->customStartMode = true;
            move->customStartTime = 0.1f;
            move->duration = 1.0f;
            move->toPosition = Vec3(-3, 0, 0);
            break;
        default:
            move->loopType = TweenLoopMode::PingPong;
            move->delay = 0.3f;
            break;
        }
        auto* turn = o->AddComponent<TweenRotate>();
        turn->rotationSpeed = 45;
        turn->axis = Vec3(0, 1, 0);
    }
    for (int i = 0; i < 240; ++i) engine.Frame(1.0f / 60.0f); // every tween running, sways repeating
    bench::RunFrames(state, engine);
    state.counters["tweens"] = engine.tweens.RunningCount();
}
BENCHMARK(BM_TweenFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
