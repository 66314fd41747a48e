// 50 dynamic bodies over 200 static colliders (20 of them trigger volumes). Each
// iteration takes one physics step through our layer (sync, forces and drag, Bullet's
// step, write-back, contact and trigger notifications) and then one bare Bullet step
// of the same world, so both see the same scene. Reports the time of each, their
// ratio, and the heap allocations per step in steady state: ours (global operator
// new) and Bullet's that reach the system past the layer's pools (BulletMemory).
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace {
using namespace sb;

// Hears every notification, as game components would.
class Listener : public Component {
public:
    int calls = 0;

protected:
    void OnCollisionEnter(const Collision&) override { ++calls; }
    void OnTriggerEnter(Collider&) override { ++calls; }
    void OnTriggerStay(Collider&) override { ++calls; }
    void OnTriggerExit(Collider&) override { ++calls; }
};

struct Scene {
    Engine engine;
    PhysicsWorld physics;
    std::vector<Rigidbody*> bodies;

    Scene() {
        engine.physics = &physics;
        World& w = engine.world;
        auto place = [&](const std::string& name, Vec3 p) {
            GameObject* go = w.CreateGameObject(name);
            go->transform().SetLocalPosition(p);
            return go;
        };
        int statics = 0;
        // Floor: 10 × 10 tiles.
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) {
                auto* box = place("Tile", Vec3(-9 + 2 * x, -0.25f, -9 + 2 * z))->AddComponent<BoxCollider>();
                box->SetSize(Vec3(2, 0.5f, 2));
                ++statics;
            }
        // Walls.
        for (int i = 0; i < 4; ++i) {
            Vec3 p = i < 2 ? Vec3(i == 0 ? -10.5f : 10.5f, 2, 0) : Vec3(0, 2, i == 2 ? -10.5f : 10.5f);
            auto* box = place("Wall", p)->AddComponent<BoxCollider>();
            box->SetSize(i < 2 ? Vec3(1, 4, 22) : Vec3(22, 4, 1));
            ++statics;
        }
        // Obstacles of every primitive kind, then the trigger volumes.
        for (int i = 0; statics < 180; ++i, ++statics) {
            Vec3 p(Random::Range(-9.0f, 9.0f), Random::Range(0.2f, 1.0f), Random::Range(-9.0f, 9.0f));
            GameObject* go = place("Obstacle", p);
            go->transform().SetEulerAngles(Vec3(0, Random::Range(0.0f, 360.0f), 0));
            if (i % 3 == 0) go->AddComponent<BoxCollider>()->SetSize(Vec3(0.6f, 0.4f, 0.6f));
            else if (i % 3 == 1) go->AddComponent<SphereCollider>()->SetRadius(0.3f);
            else go->AddComponent<CapsuleCollider>()->SetRadius(0.2f);
        }
        for (; statics < 200; ++statics) {
            GameObject* go = place("Volume", Vec3(Random::Range(-8.0f, 8.0f), 1.0f, Random::Range(-8.0f, 8.0f)));
            auto* box = go->AddComponent<BoxCollider>();
            box->SetSize(Vec3(3, 2, 3));
            box->SetTrigger(true);
            go->AddComponent<Listener>();
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* go = place("Body", Vec3(-7.5f + 3 * (i % 6), 2.0f + 1.5f * (i / 36), -7.5f + 2.5f * ((i / 6) % 6)));
            if (i % 2) go->AddComponent<SphereCollider>()->SetRadius(0.4f);
            else go->AddComponent<BoxCollider>()->SetSize(Vec3(0.7f));
            auto* rb = go->AddComponent<Rigidbody>();
            rb->drag = 0; // the bare step has no drag either
            rb->angularDrag = 0;
            go->AddComponent<Listener>();
            bodies.push_back(rb);
        }
    }

    // The bare step gets gravity from Bullet itself; ours applies it in its own velocity pass.
    void SetBulletGravity(bool on) {
        btVector3 g = on ? btVector3(Physics::gravity.x, Physics::gravity.y, Physics::gravity.z) : btVector3(0, 0, 0);
        btDiscreteDynamicsWorld& bt = physics.BulletWorld();
        for (int i = 0; i < bt.getNumCollisionObjects(); ++i)
            if (btRigidBody* b = btRigidBody::upcast(bt.getCollisionObjectArray()[i]); b && !b->isStaticOrKinematicObject()) b->setGravity(g);
    }

    // Keeps the pile moving so pairs keep forming and breaking.
    void Kick(int64_t step) {
        if (step % 25 != 0) return;
        for (int k = 0; k < 5; ++k)
            bodies[static_cast<size_t>((step / 25 * 5 + k) % 50)]->AddForce(Vec3(Random::Range(-2.0f, 2.0f), 6, Random::Range(-2.0f, 2.0f)),
                                                                           ForceMode::VelocityChange);
    }
};

using Clock = std::chrono::steady_clock;

void BM_PhysicsStep(benchmark::State& state) {
    RegisterEngineTypes();
    Random::InitState(7);
    Scene scene;
    const float dt = Time::fixedDeltaTime;
    btDiscreteDynamicsWorld& bt = scene.physics.BulletWorld();
    int64_t step = 0;
    auto both = [&](double* ours, double* bare, std::size_t* ourHeap, std::size_t* ourBullet, std::size_t* bareBullet) {
        scene.Kick(step++);
        std::size_t heap0 = bench::HeapAllocations(), bullet0 = bench::BulletAllocations();
        auto t0 = Clock::now();
        scene.physics.Step(dt);
        scene.physics.DispatchNotifications();
        auto t1 = Clock::now();
        std::size_t heap1 = bench::HeapAllocations(), bullet1 = bench::BulletAllocations();
        scene.SetBulletGravity(true);
        auto t2 = Clock::now();
        bt.stepSimulation(dt, 0, dt);
        auto t3 = Clock::now();
        std::size_t bullet2 = bench::BulletAllocations();
        scene.SetBulletGravity(false);
        if (ours) *ours += std::chrono::duration<double>(t1 - t0).count();
        if (bare) *bare += std::chrono::duration<double>(t3 - t2).count();
        if (ourHeap) *ourHeap += heap1 - heap0;
        if (ourBullet) *ourBullet += bullet1 - bullet0;
        if (bareBullet) *bareBullet += bullet2 - bullet1;
        return std::chrono::duration<double>(t1 - t0).count();
    };
    for (int i = 0; i < 500; ++i) both(nullptr, nullptr, nullptr, nullptr, nullptr); // settle, warm the pools

    double ours = 0, bare = 0;
    std::size_t ourHeap = 0, ourBullet = 0, bareBullet = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        state.SetIterationTime(both(&ours, &bare, &ourHeap, &ourBullet, &bareBullet));
        ++steps;
    }
    const double n = static_cast<double>(steps);
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["bare_us"] = bare / n * 1e6;
    state.counters["overhead_ratio"] = ours / bare;
    state.counters["our_heap_allocs_per_step"] = static_cast<double>(ourHeap) / n;
    state.counters["bullet_allocs_per_our_step"] = static_cast<double>(ourBullet) / n;
    state.counters["bullet_allocs_per_bare_step"] = static_cast<double>(bareBullet) / n;
    state.counters["manifolds"] = bt.getDispatcher()->getNumManifolds();
}
BENCHMARK(BM_PhysicsStep)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace
