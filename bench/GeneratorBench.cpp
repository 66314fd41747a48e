// The level generator on the shipped main scene and catalogue.
//   GenerateLevel: one call with the target 1,000 units ahead (time and heap
//   allocations per call; the frame between calls, which destroys the old layout,
//   is not timed).
//   BusyLayoutFrame / BareBulletStep: a frame of 0.02 s (one physics step) of that
//   layout, every obstacle still ahead and moving, the carrier held at its start (so
//   little touches), against Bullet3's own step of the same world. The layer against
//   an independent bare world in real play is PlaySessionBench.
//   LongSession/N: N layouts laid out one after another as the carrier runs on,
//   then frames of the last layout: frame time, objects alive and resident memory,
//   for N = 10 and N = 500.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "ShippedGame.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/generation/LevelGenerator.h"
#include "game/projectile/Bullet.h"
#include "game/projectile/Shuriken.h"

#include <btBulletDynamicsCommon.h>

namespace {
using namespace sb;

constexpr float kStep = 0.02f; // one physics step a frame

struct Generated {
    bench::ShippedGame game;
    LevelGenerator* gen = nullptr;
    Bullet* carrier = nullptr;

    bool Ready(benchmark::State& state, float distance) {
        gen = FindObjectOfType<LevelGenerator>();
        carrier = FindObjectOfType<Bullet>();
        if (!game.loaded || !gen || !carrier || !carrier->projectileScript()) {
            state.SkipWithError("the shipped main scene did not load (see the log)");
            return false;
        }
        gen->shuriken = &carrier->projectileScript()->transform();
        gen->OverrideTargetDistance = distance > 0;
        gen->overridenTargetDistance = distance;
        // No contact handling in this scene yet: the blade would stop at the first block.
        Physics::IgnoreLayerCollision(Layers::NameToLayer("Shuriken"), Layers::NameToLayer("Obstacle"));
        Physics::IgnoreLayerCollision(Layers::NameToLayer("Shuriken"), Layers::NameToLayer("Target"));
        return true;
    }
    // Frames until the throttle lets the next call in.
    void Frames(int n, float speed = -1) {
        for (int i = 0; i < n; ++i) {
            if (speed >= 0 && carrier->rb) carrier->rb->SetVelocity({0, 0, speed});
            game.engine.Frame(kStep);
        }
    }
};

void BM_GenerateLevel(benchmark::State& state) {
    Generated g;
    if (!g.Ready(state, 1000)) return;
    for (int i = 0; i < 5; ++i) { // warm the lists and the routine pool
        g.gen->GenerateLevel();
        g.Frames(30);
    }
    size_t heap = 0, bullet = 0, obstacles = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        const size_t h0 = bench::HeapAllocations(), b0 = bench::BulletAllocations();
        g.gen->GenerateLevel();
        heap += bench::HeapAllocations() - h0;
        bullet += bench::BulletAllocations() - b0;
        state.PauseTiming();
        for (Transform* o : g.gen->obstacleParent->children()) obstacles += !o->gameObject().IsPendingDestroy();
        ++calls;
        g.Frames(30);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(calls);
    state.counters["allocs_per_call"] = static_cast<double>(heap) / n;
    state.counters["bullet_allocs_per_call"] = static_cast<double>(bullet) / n;
    state.counters["obstacles_per_call"] = static_cast<double>(obstacles) / n;
}
BENCHMARK(BM_GenerateLevel)->Unit(benchmark::kMicrosecond);

void BM_BusyLayoutFrame(benchmark::State& state) {
    Generated g;
    if (!g.Ready(state, 1000)) return;
    g.gen->GenerateLevel();
    g.Frames(10, 0);
    const size_t h0 = bench::HeapAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        g.Frames(1, 0);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::HeapAllocations() - h0) / static_cast<double>(frames);
    state.counters["colliders"] = g.game.physics.ColliderCount();
}
BENCHMARK(BM_BusyLayoutFrame)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
    Generated g;
    if (!g.Ready(state, 1000)) return;
    g.gen->GenerateLevel();
    g.Frames(10, 0);
    btDiscreteDynamicsWorld& world = g.game.physics.BulletWorld();
    for (auto _ : state) {
        // Bullet alone drifts from the game's world (no drag law, no synced poses, pairs that
        // the game's contact switch keeps apart come together): an untimed frame brings it back.
        state.PauseTiming();
        g.Frames(1, 0);
        state.ResumeTiming();
        world.stepSimulation(kStep, 0);
    }
    state.counters["colliders"] = g.game.physics.ColliderCount();
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_LongSession(benchmark::State& state) {
    Generated g;
    if (!g.Ready(state, 0)) return;
    const int layouts = static_cast<int>(state.range(0));
    for (int i = 0; i < layouts; ++i) {
        g.gen->GenerateLevel();
        // Run to the target in 30 frames, as far as a layout reaches.
        g.Frames(30, g.gen->targetDistance / (30 * kStep));
    }
    g.Frames(10, 0);
    for (auto _ : state) g.Frames(1, 0);
    state.counters["carrier_z"] = g.carrier->transform().position().z;
    state.counters["objects"] = World::Current().ObjectCount();
    state.counters["colliders"] = g.game.physics.ColliderCount();
    state.counters["rss_mb"] = ResidentMegabytes();
}
BENCHMARK(BM_LongSession)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
