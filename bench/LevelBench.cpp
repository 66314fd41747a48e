// Level flow and helpers in steady play: heap allocations per frame while the
// counter transition runs and the FPS label draws, per objective raise, and
// the cost of the distance tests.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/settings/MemorySettingsStore.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"
#include "game/flow/LevelManager.h"
#include "game/util/FPSDisplay.h"
#include "game/util/OptimizedFunc.h"
#include "game/util/PerformantDistance.h"

namespace {
using namespace sb;

struct LevelScene {
    Engine engine;
    LevelManager* manager = nullptr;
    LevelScene() {
        RegisterEngineTypes();
        RegisterGameTypes();
        SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
        Text* counter = engine.world.CreateGameObject("Counter")->AddComponent<Text>();
        manager = engine.world.CreateGameObject("LevelManager")->AddComponent<LevelManager>();
        manager->levelCounter = counter;
        manager->scaleTransition = 2;
        engine.world.CreateGameObject("FPS")->AddComponent<FPSDisplay>();
    }
    ~LevelScene() { SettingsStore::SetCurrent(nullptr); }
};

// Frames while a long counter transition blends the label and the FPS label draws.
void BM_FrameWithCounterTransition(benchmark::State& state) {
    LevelScene scene;
    scene.manager->NextLevel(1e6f); // never reaches its midpoint here
    for (int i = 0; i < 120; ++i) scene.engine.Frame(1.0f / 60.0f);
    const size_t before = bench::HeapAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        scene.engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_FrameWithCounterTransition)->Unit(benchmark::kMicrosecond);

// NextLevel with a zero transition: counter, flag, routine start and the label text.
void BM_NextLevelZeroTime(benchmark::State& state) {
    LevelScene scene;
    for (int i = 0; i < 100; ++i) scene.manager->NextLevel(0);
    const size_t before = bench::HeapAllocations();
    int64_t calls = 0;
    for (auto _ : state) {
        scene.manager->NextLevel(0);
        ++calls;
    }
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(calls));
}
BENCHMARK(BM_NextLevelZeroTime);

// One objective counted, raising progress or pre-complete with one boxed value.
void BM_OnObjectivesUpdated(benchmark::State& state) {
    LevelScene scene; // channels empty: the count and the payload it would carry are measured alone
    const size_t before = bench::HeapAllocations();
    int64_t calls = 0;
    for (auto _ : state) {
        scene.manager->currentObjectivesCount = 1000;
        scene.manager->OnObjectivesUpdated(EventPayload::Empty());
        ++calls;
    }
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(calls));
}
BENCHMARK(BM_OnObjectivesUpdated);

// Both spawn-point clearance tests of the generator over a batch of candidates.
void BM_ClearanceTests(benchmark::State& state) {
    Random::InitState(1);
    std::vector<Vec3> candidates(1024);
    for (Vec3& c : candidates) c = Random::InsideUnitSphere() * 50.0f;
    const Vec3 carrier(0, 0, -10), target(0, 0, 60);
    for (auto _ : state) {
        int accepted = 0;
        for (const Vec3& c : candidates)
            accepted += !OptimizedFunc::DistanceLessThan(carrier, c, 8.0f) && !OptimizedFunc::DistanceLessThan(target, c, 5.0f);
        benchmark::DoNotOptimize(accepted);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(candidates.size()));
}
BENCHMARK(BM_ClearanceTests);

} // namespace
