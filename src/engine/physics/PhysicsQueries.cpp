// Overlap queries against the Bullet world.
#include <cmath>

#include "engine/physics/PhysicsInternal.h"

namespace sb::physics_detail {

namespace {
// Gathers the colliders touching the query capsule, each at most once: needsCollision screens
// whole objects, then addSingleResult judges each contact by the part it hit.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* q, uint32_t m, bool t, uint32_t s, std::vector<Collider*>& o)
        : query(q), mask(m), hitTriggers(t), stamp(s), out(o) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A body's layerBits joins the layers of all its parts, so this passes if any part
        // matches. Triggers are objects of their own, so hitTriggers doesn't matter here.
        if (o->getUserIndex() == kBodyTag) return (mask & static_cast<const BodyRecord*>(o->getUserPointer())->layerBits) != 0;
        if (o->getUserIndex() != kColliderTag) return false;
        auto* r = static_cast<const ColliderRecord*>(o->getUserPointer());
        return (mask & r->bit) != 0 && (hitTriggers || !r->trigger);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports near misses within its contact threshold; a positive distance is a
        // gap, not an overlap.
        if (cp.getDistance() > 0) return 0;
        // For a compound the wrapper is the part that touched, with the part's shape.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        auto* f = static_cast<ShapeFilter*>(other->getCollisionShape()->getUserPointer());
        if (!f || f->query) return 0;
        auto* r = static_cast<ColliderRecord*>(f);
        // The layer is tested again per part: with parts on layers 3 and 5 (bits 0x28) and mask
        // 0x08, the body passes but its layer 5 part is dropped here.
        if (!r->component || r->queryStamp == stamp || (mask & r->bit) == 0) return 0;
        r->queryStamp = stamp;
        out.push_back(r->component);
        return 0;
    }

    const btCollisionObject* query;
    uint32_t mask;
    bool hitTriggers;
    uint32_t stamp;
    std::vector<Collider*>& out;
};
} // namespace

int WorldState::OverlapCapsule(Vec3 p0, Vec3 p1, float radius, uint32_t layerMask, bool hitTriggers,
                               std::vector<Collider*>& out) {
    out.clear();
    Sync();
    // Sync can move bodies without refitting their boxes, which contactTest searches by.
    world->updateAabbs();
    // Written negated so that NaN becomes zero too.
    if (!(radius > 0.0f)) radius = 0.0f;
    // Bullet's capsule runs along its local y, its height without the caps.
    Vec3 d = p1 - p0;
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Points (0,0,0) and (0,2,0) with radius 0.5 give half height 1 about (0,1,0), 3 tall with
    // caps.
    queryShape->Set(radius, length * 0.5f);
    btQuaternion turn = btQuaternion::getIdentity();
    // Coinciding points have no direction to divide out; the capsule is then a sphere and needs no
    // turn.
    if (length > 1e-6f) turn = shortestArcQuat(btVector3(0, 1, 0), ToBt(d / length));
    queryObject->setWorldTransform(btTransform(turn, ToBt((p0 + p1) * 0.5f)));
    // ChildShapesCollide reads this mask to skip parts of compounds.
    queryFilter.mask = layerMask;
    // Zero is skipped on wraparound because new records start with stamp 0 and would seem already
    // found.
    if (++queryStamp == 0) ++queryStamp;
    OverlapCallback callback(queryObject.get(), layerMask, hitTriggers, queryStamp, out);
    world->contactTest(queryObject.get(), callback);
    return static_cast<int>(out.size());
}

} // namespace sb::physics_detail
