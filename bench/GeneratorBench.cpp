// The level generator on the shipped main scene and catalogue.
//   GenerateLevel: one call with the target 1,000 units ahead (time and heap
//   allocations per call; the frame between calls, which destroys the old layout,
//   is not timed).
//   BusyLayoutFrame / BareBulletStep: a frame of 0.02 s (one physics step) of that
//   layout, every obstacle still ahead and moving, the carrier at its start, against
//   Bullet3's own step of the same world; the engine's share is the difference.
//   BusyLayoutAgainstBare: the same frame against an independent bare Bullet world
//   copied from that layout, stepped side by side; the ratio is ours over bare.
//   LongSession/N: N layouts laid out one after another as the carrier runs on,
//   then frames of the last layout: frame time, objects alive and resident memory,
//   for N = 10 and N = 500.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <unordered_map>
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

// An independent bare Bullet world copied from the game's: its own dispatcher,
// broadphase and solver, its own copies of the shapes, and the pair rule a game on bare
// Bullet would write (layers that meet, never two static objects). Before each bare
// step, untimed, every object takes the game's pose and every body its velocity, so
// both worlds step the same scene.
struct BareCopy {
    struct Filter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
            auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
            if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject() && !btRigidBody::upcast(oa) && !btRigidBody::upcast(ob))
                return false;
            return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
        }
    };
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    struct Entry {
        btCollisionObject* copy = nullptr;
        const btCollisionShape* source = nullptr; // the game's shape it was copied from
    };
    std::unordered_map<const btCollisionObject*, Entry> copies;
    btDiscreteDynamicsWorld* game = nullptr;
    int skipped = 0;

    btCollisionShape* Copy(const btCollisionShape* s) {
        std::unique_ptr<btCollisionShape> out;
        switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            out = std::make_unique<btBoxShape>(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin());
            break;
        case SPHERE_SHAPE_PROXYTYPE: out = std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(s)->getRadius()); break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(s);
            const int axis = c->getUpAxis();
            if (axis == 0) out = std::make_unique<btCapsuleShapeX>(c->getRadius(), 2 * c->getHalfHeight());
            else if (axis == 2) out = std::make_unique<btCapsuleShapeZ>(c->getRadius(), 2 * c->getHalfHeight());
            else out = std::make_unique<btCapsuleShape>(c->getRadius(), 2 * c->getHalfHeight());
            break;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            auto* h = static_cast<const btConvexHullShape*>(s);
            out = std::make_unique<btConvexHullShape>(&h->getPoints()->getX(), h->getNumPoints(), static_cast<int>(sizeof(btVector3)));
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCompoundShape*>(s);
            auto compound = std::make_unique<btCompoundShape>(true, c->getNumChildShapes());
            for (int i = 0; i < c->getNumChildShapes(); ++i) {
                btCollisionShape* part = Copy(c->getChildShape(i));
                if (part) compound->addChildShape(c->getChildTransform(i), part);
            }
            out = std::move(compound);
            break;
        }
        default: return nullptr;
        }
        out->setMargin(s->getMargin());
        shapes.push_back(std::move(out));
        return shapes.back().get();
    }

    explicit BareCopy(btDiscreteDynamicsWorld& from) : game(&from) {
        world.setGravity(btVector3(0, 0, 0)); // gravity and drag come with the copied velocities
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        Follow();
    }

    // One object of the game's world, copied.
    btCollisionObject* Add(const btCollisionObject* o) {
        btCollisionShape* shape = Copy(o->getCollisionShape());
        if (!shape) {
            ++skipped;
            return nullptr;
        }
        std::unique_ptr<btCollisionObject> copy;
        if (const btRigidBody* rb = btRigidBody::upcast(o)) {
            const btScalar mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
            const btVector3 d = rb->getInvInertiaDiagLocal();
            const btVector3 inertia(d.x() > 0 ? 1 / d.x() : 0, d.y() > 0 ? 1 / d.y() : 0, d.z() > 0 ? 1 / d.z() : 0);
            auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
            body->setCollisionFlags(rb->getCollisionFlags());
            body->setLinearFactor(rb->getLinearFactor());
            body->setAngularFactor(rb->getAngularFactor());
            body->setFlags(rb->getFlags());
            body->setDamping(0, 0);
            body->forceActivationState(DISABLE_DEACTIVATION);
            copy = std::move(body);
        } else {
            copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(shape);
            copy->setCollisionFlags(o->getCollisionFlags());
        }
        copy->setWorldTransform(o->getWorldTransform());
        // The game keeps each object's layers and the layers it meets beside it.
        const int group = o->getUserIndex2(), mask = o->getUserIndex3();
        if (auto* body = btRigidBody::upcast(copy.get())) world.addRigidBody(body, group, mask);
        else world.addCollisionObject(copy.get(), group, mask);
        objects.push_back(std::move(copy));
        return objects.back().get();
    }

    ~BareCopy() {
        for (auto& [from, e] : copies) world.removeCollisionObject(e.copy);
    }

    // The copy keeps the game's objects: those it removed leave, those it added (or
    // gave another shape) are copied; then every pose and velocity is taken over.
    void Follow() {
        std::unordered_map<const btCollisionObject*, Entry> live;
        const btCollisionObjectArray& all = game->getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* from = all[i];
            auto it = copies.find(from);
            if (it != copies.end() && it->second.source == from->getCollisionShape()) {
                live.emplace(*it);
                copies.erase(it);
                continue;
            }
            if (btCollisionObject* copy = Add(from)) live.emplace(from, Entry{copy, from->getCollisionShape()});
        }
        for (auto& [from, e] : copies) world.removeCollisionObject(e.copy);
        copies.swap(live);
        for (auto& [from, e] : copies) {
            btCollisionObject* to = e.copy;
            to->setWorldTransform(from->getWorldTransform());
            const btRigidBody* src = btRigidBody::upcast(from);
            btRigidBody* dst = btRigidBody::upcast(to);
            if (src && dst) {
                dst->setInterpolationWorldTransform(src->getInterpolationWorldTransform());
                dst->setLinearVelocity(src->getLinearVelocity());
                dst->setAngularVelocity(src->getAngularVelocity());
            }
            const btCollisionShape* fs = from->getCollisionShape();
            if (fs->isCompound() && to->getCollisionShape()->isCompound()) {
                auto* fc = static_cast<const btCompoundShape*>(fs);
                auto* tc = static_cast<btCompoundShape*>(to->getCollisionShape());
                for (int i = 0; i < fc->getNumChildShapes() && i < tc->getNumChildShapes(); ++i)
                    tc->updateChildTransform(i, fc->getChildTransform(i), false);
                tc->recalculateLocalAabb();
            }
        }
    }
};

void BM_BusyLayoutAgainstBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Generated g;
    if (!g.Ready(state, 1000)) return;
    g.gen->GenerateLevel();
    g.Frames(10, 0);
    BareCopy bare(g.game.physics.BulletWorld());
    double oursTime = 0, bareTime = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        g.Frames(1, 0);
        const auto t1 = Clock::now();
        bare.Follow();
        const auto t2 = Clock::now();
        bare.world.stepSimulation(kStep, 0, kStep);
        const auto t3 = Clock::now();
        const double ours = std::chrono::duration<double>(t1 - t0).count();
        oursTime += ours;
        bareTime += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(ours);
        ++frames;
    }
    const double n = static_cast<double>(frames);
    state.counters["ours_us"] = oursTime / n * 1e6;
    state.counters["bare_us"] = bareTime / n * 1e6;
    state.counters["ratio"] = oursTime / bareTime;
    state.counters["objects"] = static_cast<double>(bare.copies.size());
    state.counters["game_objects"] = g.game.physics.BulletWorld().getNumCollisionObjects();
    state.counters["not_copied"] = bare.skipped;
    state.counters["bare_manifolds"] = bare.dispatcher.getNumManifolds();
    state.counters["our_manifolds"] = g.game.physics.BulletWorld().getDispatcher()->getNumManifolds();
}
BENCHMARK(BM_BusyLayoutAgainstBare)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
