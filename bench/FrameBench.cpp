// A scene of a few hundred objects, each with a component that runs a few
// routines, stepped frame by frame: time per frame and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "FrameLoop.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/core/Time.h"

namespace {
using namespace sb;

class Busy : public Component {
public:
    float acc = 0;

protected:
    void Start() override {
        StartRoutine(EveryFrame());
        StartRoutine(EndOfFrames());
        StartRoutine(Timed());
    }
    void Update() override { acc += Time::deltaTime; }
    void FixedUpdate() override { acc += Time::fixedDeltaTime; }
    void LateUpdate() override { acc *= 0.999f; }

private:
    Routine EveryFrame() {
        for (;;) co_await WaitNextFrame{};
    }
    Routine EndOfFrames() {
        for (;;) co_await WaitEndOfFrame{};
    }
    // Restarts a short routine every second: starting must not allocate either.
    Routine Timed() {
        for (;;) {
            co_await WaitSeconds{0.25f};
            StartRoutine(Burst());
            co_await WaitFixedStep{};
        }
    }
    Routine Burst() { co_await WaitRealSeconds{0.1f}; }
};

void BM_Frame(benchmark::State& state) {
    RegisterEngineTypes();
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        std::string name = std::to_string(i); // appended, not "o" + ...: g++ 12 warns falsely on that form
        name.insert(0, 1, 'o');
        GameObject* o = engine.world.CreateGameObject(std::move(name));
        o->AddComponent<Busy>();
    }
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f); // warm the pools
    bench::RunFrames(state, engine);
    state.counters["routines"] = engine.world.Routines().RunningCount();
}
BENCHMARK(BM_Frame)->Arg(300)->Unit(benchmark::kMicrosecond);

// A bound component with no per-frame hook, as most scenery carries.
class Inert : public Component {
    SB_CLASS(Inert)
public:
    float value = 0;
};
SB_REGISTER(Inert, Component)
void Inert::Bind(ClassBinder<Inert>& b) { b.Field<&Inert::value>("value"); }

// Objects without a ticking component, no physics: what the frame costs beyond the
// objects that do something. Half of them nested three deep, a tenth inactive.
void BM_FrameOfInertObjects(benchmark::State& state) {
    RegisterEngineTypes();
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    Transform* parent = nullptr;
    for (int i = 0; i < count; ++i) {
        GameObject* o = engine.world.CreateGameObject("inert", i % 2 ? parent : nullptr);
        o->AddComponent<Inert>();
        if (i % 10 == 9) o->SetActive(false);
        parent = i % 6 == 5 ? nullptr : &o->transform();
    }
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
    size_t before = bench::HeapAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_FrameOfInertObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
