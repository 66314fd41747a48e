// Our physics layer against an independent bare Bullet world built from the same
// generated layout (its own dispatcher, broadphase and solver, none of our filters),
// at 50, 200 and 800 dynamic bodies over four static colliders each (one in ten a
// trigger volume with a listener). Each iteration steps ours, then the bare world,
// side by side in one run; all get the same kicks. "step" times our step with its
// notifications; "frame" times a whole engine frame of one fixed step (every tick
// pass, the step, the notifications). Two bare worlds: Bullet's defaults, and tuned
// with the settings the layer uses (boxes refitted only when they move, static
// colliders asleep); the goal's ratio is ours over the tuned one.
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace {
using namespace sb;

class Listener : public Component {
public:
    int calls = 0;

protected:
    void OnCollisionEnter(const Collision&) override { ++calls; }
    void OnTriggerEnter(Collider&) override { ++calls; }
    void OnTriggerStay(Collider&) override { ++calls; }
    void OnTriggerExit(Collider&) override { ++calls; }
};

struct Piece {
    Vec3 position{0.0f};
    float yaw = 0;
    Vec3 size{1.0f}; // box size, or the sphere's diameter in x
    bool sphere = false, trigger = false, dynamic = false;
};

// A floor, walls, obstacles and volumes over an arena that grows with the body count.
std::vector<Piece> Generate(int bodies) {
    Random::InitState(11);
    std::vector<Piece> out;
    const float half = 3.0f * std::sqrt(static_cast<float>(bodies)) / 2.0f + 2.0f;
    out.push_back({Vec3(0, -0.25f, 0), 0, Vec3(2 * half, 0.5f, 2 * half)});
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = i < 2 ? Vec3(i == 0 ? -half : half, 2, 0) : Vec3(0, 2, i == 2 ? -half : half);
        out.push_back({p, 0, i < 2 ? Vec3(1, 4, 2 * half) : Vec3(2 * half, 4, 1)});
    }
    const int statics = 4 * bodies;
    for (int i = static_cast<int>(out.size()); i < statics; ++i) {
        Piece p;
        p.trigger = i % 10 == 0;
        p.position = Vec3(Random::Range(-half + 1, half - 1), p.trigger ? 1.0f : Random::Range(0.2f, 1.0f), Random::Range(-half + 1, half - 1));
        p.yaw = Random::Range(0.0f, 360.0f);
        p.sphere = !p.trigger && i % 2 == 0;
        p.size = p.trigger ? Vec3(3, 2, 3) : p.sphere ? Vec3(0.6f) : Vec3(0.6f, 0.4f, 0.6f);
        out.push_back(p);
    }
    const int row = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(bodies))));
    for (int i = 0; i < bodies; ++i) {
        Piece p;
        p.dynamic = true;
        p.sphere = i % 2 == 1;
        p.size = p.sphere ? Vec3(0.8f) : Vec3(0.7f);
        p.position = Vec3(-half + 2 + 3.0f * static_cast<float>(i % row), 2.5f, -half + 2 + 3.0f * static_cast<float>(i / row));
        out.push_back(p);
    }
    return out;
}

struct Ours {
    Engine engine;
    PhysicsWorld physics;
    std::vector<Rigidbody*> bodies;

    explicit Ours(const std::vector<Piece>& layout) {
        engine.physics = &physics;
        for (const Piece& p : layout) {
            GameObject* go = engine.world.CreateGameObject(p.dynamic ? "Body" : "Static");
            go->transform().SetLocalPosition(p.position);
            go->transform().SetEulerAngles(Vec3(0, p.yaw, 0));
            if (p.sphere) go->AddComponent<SphereCollider>()->SetRadius(p.size.x / 2);
            else go->AddComponent<BoxCollider>()->SetSize(p.size);
            if (p.trigger) go->GetComponent<Collider>()->SetTrigger(true);
            if (p.dynamic) {
                auto* rb = go->AddComponent<Rigidbody>();
                rb->drag = 0; // the bare world has no drag either
                rb->angularDrag = 0;
                bodies.push_back(rb);
            }
            if (p.dynamic || p.trigger) go->AddComponent<Listener>();
        }
    }
};

// Tuned, it takes the settings the layer uses: boxes refitted only when they move,
// static colliders asleep. Untuned, Bullet's defaults.
struct Bare {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;

    Bare(const std::vector<Piece>& layout, bool tuned) {
        world.setGravity(btVector3(Physics::gravity.x, Physics::gravity.y, Physics::gravity.z));
        if (tuned) world.setForceUpdateAllAabbs(false);
        for (const Piece& p : layout) {
            if (p.sphere) shapes.push_back(std::make_unique<btSphereShape>(p.size.x / 2));
            else shapes.push_back(std::make_unique<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f));
            btTransform pose(btQuaternion(btVector3(0, 1, 0), glm::radians(p.yaw)), btVector3(p.position.x, p.position.y, p.position.z));
            if (p.dynamic) {
                btVector3 inertia;
                shapes.back()->calculateLocalInertia(1.0f, inertia);
                auto body = std::make_unique<btRigidBody>(1.0f, nullptr, shapes.back().get(), inertia);
                body->setWorldTransform(pose);
                // Ours leave out the gyroscopic term (Bullet's default adds it): the same
                // bodies must do the same work.
                body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
                // Our bodies never sleep; a bare world left to put them to sleep would
                // compare a resting pile against a live one.
                body->forceActivationState(DISABLE_DEACTIVATION);
                world.addRigidBody(body.get());
                bodies.push_back(body.get());
                objects.push_back(std::move(body));
            } else {
                auto o = std::make_unique<btCollisionObject>();
                o->setCollisionShape(shapes.back().get());
                o->setWorldTransform(pose);
                if (p.trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
                if (tuned) o->forceActivationState(ISLAND_SLEEPING);
                objects.push_back(std::move(o));
            }
        }
    }
    ~Bare() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

using Clock = std::chrono::steady_clock;

// The same few bodies get the same upward kick in both worlds, so pairs keep forming and breaking.
void Kick(Ours& ours, Bare& defaults, Bare& tuned, int64_t step) {
    if (step % 25 != 0) return;
    const size_t n = ours.bodies.size();
    for (size_t k = 0; k < std::max<size_t>(1, n / 10); ++k) {
        const size_t i = (static_cast<size_t>(step / 25) * 7 + k * 13) % n;
        ours.bodies[i]->AddForce(Vec3(0, 6, 0), ForceMode::VelocityChange);
        for (Bare* bare : {&defaults, &tuned}) {
            btRigidBody* b = bare->bodies[i];
            b->activate(true);
            b->setLinearVelocity(b->getLinearVelocity() + btVector3(0, 6, 0));
        }
    }
}

void BM_PhysicsLayerAgainstBare(benchmark::State& state) {
    RegisterEngineTypes();
    const int count = static_cast<int>(state.range(0));
    const bool wholeFrame = state.range(1) != 0;
    const std::vector<Piece> layout = Generate(count);
    Ours ours(layout);
    Bare defaults(layout, false), tuned(layout, true);
    const float dt = Time::fixedDeltaTime;
    int64_t step = 0;
    double oursTime = 0, defaultsTime = 0, tunedTime = 0;
    size_t heap = 0;
    auto all = [&](bool measure) {
        Kick(ours, defaults, tuned, step++);
        const size_t heap0 = bench::HeapAllocations();
        const auto t0 = Clock::now();
        if (wholeFrame) {
            ours.engine.Frame(dt);
        } else {
            ours.physics.Step(dt);
            ours.physics.DispatchNotifications();
        }
        const auto t1 = Clock::now();
        const size_t heap1 = bench::HeapAllocations();
        defaults.world.stepSimulation(dt, 0, dt);
        const auto t2 = Clock::now();
        tuned.world.stepSimulation(dt, 0, dt);
        const auto t3 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        if (measure) {
            oursTime += o;
            defaultsTime += std::chrono::duration<double>(t2 - t1).count();
            tunedTime += std::chrono::duration<double>(t3 - t2).count();
            heap += heap1 - heap0;
        }
        return o;
    };
    for (int i = 0; i < 200; ++i) all(false); // settle, warm the pools
    int64_t steps = 0;
    for (auto _ : state) {
        state.SetIterationTime(all(true));
        ++steps;
    }
    const double n = static_cast<double>(steps);
    state.counters["ours_us"] = oursTime / n * 1e6;
    state.counters["bare_default_us"] = defaultsTime / n * 1e6;
    state.counters["bare_tuned_us"] = tunedTime / n * 1e6;
    state.counters["ratio_default"] = oursTime / defaultsTime;
    state.counters["ratio_tuned"] = oursTime / tunedTime; // the goal's ratio
    state.counters["heap_allocs_per_step"] = static_cast<double>(heap) / n;
    // Unequal counts mean the worlds simulate differently, not that one layer costs more.
    state.counters["bare_manifolds"] = tuned.dispatcher.getNumManifolds();
    state.counters["our_manifolds"] = ours.physics.BulletWorld().getDispatcher()->getNumManifolds();
}
BENCHMARK(BM_PhysicsLayerAgainstBare)
    ->ArgNames({"bodies", "frame"})
    ->ArgsProduct({{50, 200, 800}, {0, 1}})
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

} // namespace
