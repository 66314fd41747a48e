// Raising a channel: time per raise and heap allocations per raise. A raise
// without data must allocate nothing.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "game/GameModule.h"
#include "game/flow/GameEvent.h"

namespace {
using namespace sb;

class Counter : public Component {
    SB_CLASS(Counter)
public:
    int calls = 0;
    void Bump() { ++calls; }
    void Take(const EventPayload& data) { calls += static_cast<int>(data.Count()) + 1; }
};

SB_REGISTER(Counter, Component)
void Counter::Bind(ClassBinder<Counter>& b) { b.Operation("Bump", &Counter::Bump).Operation("Take", &Counter::Take); }

CallbackEntry Entry(Object* target, const char* op, CallbackArgument argument = CallbackArgument::None) {
    CallbackEntry e;
    e.target = target;
    e.operation = op;
    e.argument = argument;
    return e;
}

// Reports allocations per iteration since `before`.
void CountAllocations(benchmark::State& state, size_t before) {
    state.counters["allocs_per_raise"] = benchmark::Counter(
        static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(state.iterations()));
}

// Three bound entries, no data: two plain calls and one that takes the (empty) payload.
void BM_RaiseWithoutData(benchmark::State& state) {
    RegisterEngineTypes();
    RegisterGameTypes();
    Counter::StaticClass();
    Engine engine;
    GameObject* o = engine.world.CreateGameObject("Target");
    auto* a = o->AddComponent<Counter>();
    auto* b = o->AddComponent<Counter>();
    GameEvent channel;
    EventCallback list;
    list.entries = {Entry(a, "Bump"), Entry(b, "Bump"), Entry(a, "Take", CallbackArgument::Payload)};
    channel.SetResponse(list);
    Ref<GameEvent> field = &channel;
    Raise(field); // looks the operations up once
    size_t before = bench::HeapAllocations();
    for (auto _ : state) Raise(field);
    CountAllocations(state, before);
    benchmark::DoNotOptimize(a->calls);
}
BENCHMARK(BM_RaiseWithoutData)->Unit(benchmark::kNanosecond);

// One entry aimed at a template, reaching every live clone of it.
void BM_RaiseToTemplateClones(benchmark::State& state) {
    RegisterEngineTypes();
    RegisterGameTypes();
    Counter::StaticClass();
    Engine engine;
    for (int i = 0; i < 200; ++i) engine.world.CreateGameObject("Scenery" + std::to_string(i));
    GameObject* blade = engine.world.CreateTemplate("Blade");
    auto* source = blade->AddComponent<Counter>();
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) engine.world.Instantiate(*blade);
    GameEvent channel;
    EventCallback list;
    list.entries = {Entry(source, "Bump")};
    channel.SetResponse(list);
    Ref<GameEvent> field = &channel;
    Raise(field);
    size_t before = bench::HeapAllocations();
    for (auto _ : state) Raise(field);
    CountAllocations(state, before);
}
BENCHMARK(BM_RaiseToTemplateClones)->Arg(4)->Unit(benchmark::kNanosecond);

// With data: the payload is built per raise (one list allocation).
void BM_RaiseWithData(benchmark::State& state) {
    RegisterEngineTypes();
    RegisterGameTypes();
    Counter::StaticClass();
    Engine engine;
    auto* a = engine.world.CreateGameObject("Target")->AddComponent<Counter>();
    GameEvent channel;
    EventCallback list;
    list.entries = {Entry(a, "Take", CallbackArgument::Payload)};
    channel.SetResponse(list);
    Ref<GameEvent> field = &channel;
    size_t before = bench::HeapAllocations();
    for (auto _ : state) Raise(field, EventPayload{int32_t(3), int32_t(1), false});
    CountAllocations(state, before);
}
BENCHMARK(BM_RaiseWithData)->Unit(benchmark::kNanosecond);

} // namespace
