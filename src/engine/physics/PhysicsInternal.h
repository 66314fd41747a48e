#pragma once
// Inside the physics module only: the records behind colliders and rigid bodies and the
// Bullet world that holds them. Bullet's headers stay out of the public ones.
// g++ 12 flags Bullet's inline btBoxShape::getPlane once our BoxShape instantiates it;
// clang (and emscripten's) has no such warning and would flag the unknown name instead.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace sb {
class GameObject;
class Transform;
class PhysicsWorld;
} // namespace sb

namespace sb::physics_detail {

// btCollisionObject::getUserIndex tells what its user pointer is.
enum ObjectTag : int { kBodyTag = 1, kColliderTag = 2, kQueryTag = 3 };

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// What the layer filters read from a shape's user pointer.
struct ShapeFilter {
    uint32_t bit = 0;  // 1 << layer; 0 for a layer out of range
    uint32_t mask = 0; // the layers it collides with (the query's layer mask for a query)
    bool query = false;
};

struct BodyRecord;
struct WorldState;

struct ColliderRecord : ShapeFilter {
    // What a step reads of each moved collider comes first, to share as few cache lines
    // as it can (dozens are re-read at every step of a bonus round).
    Collider* component = nullptr;
    WorldState* world = nullptr;
    BodyRecord* body = nullptr; // the owning body (compound child or trigger of it)
    // Declared before the object that holds it, so it outlives the object.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // when standalone: static, or a trigger
    // The tree version at which `chain` was last found intact: with no change of the
    // tree since, no link can have a new parent.
    uint64_t chainTree = ~0ull;
    // Pose as last applied: world pose when standalone, relative to the body in a compound.
    Vec3 pos{0.0f};
    Quat rot{1, 0, 0, 0};
    // The scale its applied shape was made at: the same fields at the same scale give
    // the same shape.
    Vec3 appliedScale{1.0f};
    int layer = 0;
    // Queued in WorldState::changed: the step re-reads it. Nothing else is re-read.
    bool changed = false;
    // Queued for a change of its fields (or a new registration), not only of poses:
    // the step asks the component for its shape again.
    bool fieldsChanged = false;
    bool placed = false; // in the Bullet world
    bool inCompound = false;
    bool trigger = false;
    bool pairsDirty = false;
    ColliderShape applied;
    uint32_t serial = 0; // changes at each registration; 0 while free
    int index = -1;      // slot in WorldState::colliders
    // The transforms from the collider's own up to its body's (or the root): a changed
    // parent anywhere on it means the collider may belong to another body now. Each is
    // watched, so a change on it queues the collider for the next step.
    std::vector<Transform*> chain;
    uint32_t queryStamp = 0;
    // The components that may hear this collider's notifications (its object's, then
    // its body's object's, in order) as they stood at listenersVersion of the tree,
    // for this registration and this body. More than fit: the objects are walked.
    struct Listener {
        Component* component = nullptr;
        unsigned hooks = 0;
        uint32_t target = 0; // 0: the collider's object, 1: its body's
        uint32_t index = 0;  // in that object's components
    };
    std::array<Listener, 4> listeners{};
    int listenerCount = -1; // -1 when they did not fit
    uint64_t listenersVersion = ~0ull;
    uint32_t listenersSerial = 0;
    const BodyRecord* listenersBody = nullptr;
    uint32_t listenersBodySerial = 0;
};

struct BodyRecord {
    Rigidbody* component = nullptr;
    Transform* transform = nullptr; // the component's, kept at hand for every step
    WorldState* world = nullptr;
    uint32_t serial = 0;
    int index = -1;
    // The body's parts; Bullet sees the one part itself when it sits at the body's origin.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> children; // the compound's parts, in no particular order
    // Triggers of the body: they sit in the world on their own and follow its world
    // pose, so they are re-read at every step.
    std::vector<ColliderRecord*> triggers;
    bool shapeChanged = true;              // mass properties need recomputing
    bool partsMoved = false;               // the compound's box is to be made again
    // The mass and the compound's local box its mass properties were last made from.
    bool massKnown = false;
    float massOf = 0.0f;
    btVector3 massLo{0, 0, 0}, massHi{0, 0, 0};
    bool pairsDirty = false;
    bool kinematic = false;
    float mass = 1.0f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    btVector3 linearFactor{1, 1, 1};
    btVector3 angularFactor{1, 1, 1};
    uint32_t layerBits = 0; // layers of the children
    uint32_t maskUnion = 0; // layers any child collides with
    // The transform's world pose as last read or written: a difference is a teleport.
    Vec3 pos{0.0f};
    Quat rot{1, 0, 0, 0};
    Vec3 scale{1.0f}; // the transform's lossy scale, for the parts' poses and sizes
    // The pose its triggers were last placed for: they are re-read when it changes.
    Vec3 triggersPos{0.0f};
    Quat triggersRot{1, 0, 0, 0};
    Vec3 triggersScale{1.0f};
    int depth = 0;
    btVector3 stepVelocity{0, 0, 0}; // entering the last step, before contacts: impact speeds
};

// A contact or trigger overlap of one step, keyed by the collider pair.
struct PairEntry {
    uint64_t key = 0;
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    uint32_t serialA = 0, serialB = 0;
    bool trigger = false;
    const btPersistentManifold* manifold = nullptr; // this step only
    bool aIsBody0 = true;
};

// Where an entry of the step's pairs falls in key order (first manifold first).
struct PairOrder {
    uint64_t key = 0;
    uint32_t index = 0;
};

enum class EventKind : uint8_t { CollisionEnter, CollisionStay, TriggerEnter, TriggerStay, TriggerExit };

struct PhysicsEvent {
    EventKind kind = EventKind::TriggerEnter;
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    uint32_t serialA = 0, serialB = 0;
    // Contacts, seen from a: normals point from b towards a.
    int contactCount = 0;
    std::array<ContactPoint, 4> contacts{};
    Vec3 relativeVelocity{0.0f}; // b's velocity minus a's
};

class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // Asked for every overlapping pair at every step: layers, triggers and kinematic
    // bodies decide here, so a change takes effect once the pair's cached contacts
    // are dropped.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

// Asked once when the broadphase makes a pair: only the facts that never change while
// an object stays in the world (two static colliders, one body's own parts).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// A capsule whose radius and straight half-height can change in place (Bullet's keeps
// its margin equal to the radius only when built).
class CapsuleShape final : public btCapsuleShape {
public:
    explicit CapsuleShape(int axis);
    void Set(btScalar radius, btScalar halfHeight);
};

// A box whose half extents can change in place, the margin kept inside them.
class BoxShape final : public btBoxShape {
public:
    BoxShape() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) {}
    void Set(const btVector3& halfExtents);
};

// Records are pooled, never freed while the world lives, so one can outlive its
// component for the rest of a notification pass (its serial tells it was reused).
template <class T>
struct RecordPool {
    std::vector<std::unique_ptr<T>> owned;
    std::vector<T*> spare;
    std::vector<T*> active; // T::index is the slot here

    void Reserve(size_t n) {
        owned.reserve(n);
        spare.reserve(n);
        active.reserve(n);
    }
    // Records made ahead (with what `prepare` gives each), so a level that brings more
    // than the world ever had takes them rather than the heap.
    template <class Prepare>
    void MakeSpare(size_t n, Prepare prepare) {
        for (size_t i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<T>());
            prepare(*owned.back());
            spare.push_back(owned.back().get());
        }
    }
    T* Take(WorldState* world, uint32_t serial) {
        T* r;
        if (!spare.empty()) {
            r = spare.back();
            spare.pop_back();
        } else {
            owned.push_back(std::make_unique<T>());
            r = owned.back().get();
        }
        r->world = world;
        r->serial = serial;
        r->index = static_cast<int>(active.size());
        active.push_back(r);
        return r;
    }
    void Release(T& r) {
        T* last = active.back();
        active[static_cast<size_t>(r.index)] = last;
        last->index = r.index;
        active.pop_back();
        r.index = -1;
        r.serial = 0;
        spare.push_back(&r);
    }
};

// The Bullet world and every record.
struct WorldState {
    WorldState();
    ~WorldState();
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter pairFilter;

    RecordPool<ColliderRecord> colliderPool;
    RecordPool<BodyRecord> bodyPool;
    std::vector<ColliderRecord*>& colliders = colliderPool.active;
    std::vector<BodyRecord*>& bodies = bodyPool.active;
    uint32_t nextSerial = 1;
    struct Entering {
        Component* component = nullptr;
        uint32_t serial = 0; // taken when enabled, so pairs keep the enabling order
        bool body = false;
    };
    std::vector<Entering> entering;

    std::array<uint32_t, 32> layerMasks{};
    uint64_t layerVersion = ~0ull;

    // Colliders whose fields, transforms or body changed since the last step.
    std::vector<ColliderRecord*> changed;
    // The colliders found at and below a moved transform, in walk order, kept while the
    // tree and the registered colliders stay as they were: the same transforms (a
    // spinning blade, sliding obstacles, the bonus objects' group) move at every step,
    // and walking their subtrees again cost more than the rest of the sync. Fixed sizes,
    // reserved once: a subtree that does not fit is walked as before, so the steady
    // step allocates nothing.
    struct BelowEntry {
        const Transform* top = nullptr;
        uint32_t first = 0; // in belowFound
        uint32_t count = 0;
    };
    std::array<BelowEntry, 512> below{};
    std::vector<ColliderRecord*> belowFound;
    uint64_t belowTree = ~0ull, belowRegistrations = ~0ull;
    // Bumped whenever a collider registers or leaves, in any world: the cached walks are
    // stale then even though the tree is not.
    static inline uint64_t registrations = 0;
    std::vector<Transform*> walk;          // scratch for walking subtrees
    std::vector<ColliderRecord*> joining; // scratch: colliders a new body takes

    std::vector<PairEntry> previousPairs; // in key order
    std::vector<PairEntry> currentPairs;  // in manifold order
    std::vector<PairOrder> pairOrder;     // currentPairs in key order, one per key
    std::vector<PairOrder> pairScratch;   // for sorting pairOrder
    std::vector<PhysicsEvent> events;
    std::vector<BodyRecord*> writeOrder;
    bool dispatching = false;

    // The capsule of OverlapCapsule, reused.
    std::unique_ptr<CapsuleShape> queryShape;
    std::unique_ptr<btCollisionObject> queryObject;
    ShapeFilter queryFilter;
    uint32_t queryStamp = 0;

    // Registration (PhysicsWorld.cpp).
    // Enabled components enter Bullet's world together at the next step or read of
    // physics state, in the order they were enabled: one scene's objects, created
    // together, then sit together in memory, and a step visits them all (measured: a
    // bare world whose objects sit apart steps 7-8 % slower at 4,000 objects).
    void Enter(Collider& c);
    void Enter(Rigidbody& rb);
    void EnterPending();
    // A component freed while waiting to enter (never enabled again).
    void Forget(const Component& c);
    void AddCollider(Collider& c, uint32_t serial);
    void RemoveCollider(ColliderRecord& r);
    void AddBody(Rigidbody& rb, uint32_t serial);
    void RemoveBody(BodyRecord& b);
    void Adopt();
    void Resolve(ColliderRecord& r);
    // The registered body of this world on the object, if any.
    BodyRecord* BodyOn(const GameObject& go) const;
    void Replace(ColliderRecord& r);
    void Place(ColliderRecord& r);
    void Unplace(ColliderRecord& r);
    void ConfigureBody(BodyRecord& b);
    void ChooseBodyShape(BodyRecord& b);
    void UpdateMassProperties(BodyRecord& b);
    void UpdateBodyFilter(BodyRecord& b);
    void DropPairsOf(uint32_t serial);

    // Each step (PhysicsWorld.cpp).
    // Queues a collider to be re-read at the next step: its fields too, or (fields
    // false) only its pose, and its shape only if its scale changed.
    void MarkChanged(ColliderRecord& r, bool fields = true);
    // Calls fn with the record of every registered collider at or below top (walk order).
    template <class Fn>
    void ForEachColliderBelow(Transform& top, Fn&& fn);
    // Queues the colliders at and below every transform moved since the last step
    // (in any physics world: each record goes to its own).
    void TakeMovedTransforms();
    void SyncLayerTable();
    void SyncBody(BodyRecord& b);
    void SyncCollider(ColliderRecord& r);
    // The collider's pose for its placement (world, or relative to its body) and its scale.
    void PoseOf(const ColliderRecord& r, Vec3 center, Vec3& position, Quat& rotation, Vec3& scale) const;
    void CleanPairs(btCollisionObject* object);
    void RefilterPairs(btCollisionObject& object);
    // The layer bits and mask the dispatcher reads, kept on the Bullet object itself.
    static void CopyFilter(btCollisionObject& object, uint32_t layers, uint32_t mask);
    // Fits the object's broadphase leaf to its present box (after a shape change).
    void Refit(btCollisionObject& object);
    void Sync();
    void ApplyVelocities(BodyRecord& b, float dt);
    void WriteBack();
    void Step(float dt);

    // Shapes (PhysicsShapes.cpp).
    // From a scaled shape; null (with a log line) when it cannot be built.
    static std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& s, const GameObject& owner);
    // Applies new sizes in place; false when the shape must be rebuilt.
    static bool UpdateShapeInPlace(btCollisionShape& shape, const ColliderShape& from, const ColliderShape& to);
    // The point of the body's colliders nearest to p; false when p is inside one or there are none.
    bool NearestPointOnBody(const BodyRecord& b, const btVector3& p, btVector3& nearest) const;

    // Contacts and triggers (PhysicsEvents.cpp).
    void CollectPairs();
    void Dispatch();

    // Queries (PhysicsQueries.cpp).
    int OverlapCapsule(Vec3 p0, Vec3 p1, float radius, uint32_t layerMask, bool hitTriggers, std::vector<Collider*>& out);
};

// The record behind a collision object or a compound child.
ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex);
// World pose of a transform with a local point, folded down its chain: position of
// `local` in world space, rotation and accumulated scale.
void WorldPose(const Transform& t, Vec3 local, Vec3& position, Quat& rotation, Vec3& scale);
// Whether the object or one of its parents waits for destruction.
bool Doomed(const GameObject& go);

} // namespace sb::physics_detail
