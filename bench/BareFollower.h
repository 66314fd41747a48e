#pragma once
// An independent bare Bullet world that follows the game's: its own dispatcher,
// broadphase, solver and copies of the shapes, built from plain numbers read out of
// the game's Bullet world (shape sizes, poses, velocities, flags, and the layers the
// game keeps beside each object), stepped once for each game step. Its pair rule is the
// one a game on bare Bullet would write: layers that meet, never two objects that do
// not move, a pair only with a trigger in it or something to push (so a body's trigger
// meets static colliders, a kinematic body's solid parts do not).
//   Defaults: Bullet's own settings (every box refitted at every step, nothing asleep).
//   Tuned: the settings the game's layer uses (boxes refitted only when they move,
//   static colliders asleep).
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sb::bench {

class BareFollower {
public:
    enum class Settings { Defaults, Tuned };
    BareFollower(btDiscreteDynamicsWorld& game, Settings settings);
    ~BareFollower();
    BareFollower(const BareFollower&) = delete;
    BareFollower& operator=(const BareFollower&) = delete;

    // Takes over the game's objects: those it removed leave, those it added (or gave
    // another shape) are copied; then every pose and velocity is the game's.
    void Follow();
    // One bare step of dt, as the game steps (one step, no interpolation), with the
    // refit of the sleeping objects the game moved, as the game's step has it.
    // The parts of compounds the game moved are put in place in the step too, since a
    // bare game moves them in its frame.
    void Step(float dt);

    // Manifolds with a point at distance <= 0 after the last step: the contact records
    // the game counts (PhysicsWorld::ContactRecordCount). Called once after each step:
    // it drops the trigger pairs' points as the game does, which the next step builds on.
    int ReadContacts();
    int Objects() const { return static_cast<int>(copies.size()); }
    int NotCopied() const { return skipped; }

private:
    struct Filter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    struct Entry {
        btCollisionObject* copy = nullptr;
        const btCollisionShape* source = nullptr; // the game's shape it was copied from
        uint64_t seen = 0;                        // the Follow that last found its object
    };
    btCollisionShape* Copy(const btCollisionShape* s);
    btCollisionObject* Add(const btCollisionObject* o);
    void Remove(btCollisionObject* copy);

    Settings settings;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unordered_map<const btCollisionObject*, std::unique_ptr<btCollisionObject>> owned;
    // Kept from one Follow to the next and marked, not built anew: a map made again at
    // every step took and freed a node per object in the middle of the game's frame.
    std::unordered_map<const btCollisionObject*, Entry> copies;
    std::vector<btCollisionObject*> stale; // copies to take out after a Follow's pass
    uint64_t follows = 0;
    std::vector<btCollisionObject*> moved; // sleeping copies the game moved since the last step
    // Parts of compounds the game moved since the last step, put in place in the step.
    struct MovedPart {
        btCompoundShape* compound = nullptr;
        int index = 0;
        btTransform pose;
    };
    std::vector<MovedPart> movedParts;
    btDiscreteDynamicsWorld* game = nullptr;
    int skipped = 0;
};

} // namespace sb::bench
