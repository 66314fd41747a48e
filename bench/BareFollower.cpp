#include "BareFollower.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace sb::bench {

namespace {
// The follower's own mark, in its copies' user index: the object moves (a body, or a
// trigger that rides on one). The game's static colliders sleep and its bodies' triggers
// never do: that is how the follower tells them apart without the game's records.
constexpr int kMoves = 1;

bool Pushed(const btCollisionObject* o) { return btRigidBody::upcast(o) && !o->isStaticOrKinematicObject(); }

// Whether a copy still has the game's shape: the game resizes shapes in place and adds
// parts to a body's compound or takes them away (a blade dropped, the column refilled)
// without making a new shape. Part poses are taken over at every step; kinds, sizes
// and counts are checked here.
bool SameShape(const btCollisionShape* game, const btCollisionShape* copy) {
    if (game->getShapeType() != copy->getShapeType() || game->getMargin() != copy->getMargin()) return false;
    switch (game->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        return static_cast<const btBoxShape*>(game)->getHalfExtentsWithMargin() ==
               static_cast<const btBoxShape*>(copy)->getHalfExtentsWithMargin();
    case SPHERE_SHAPE_PROXYTYPE:
        return static_cast<const btSphereShape*>(game)->getRadius() == static_cast<const btSphereShape*>(copy)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
        auto* g = static_cast<const btCapsuleShape*>(game);
        auto* c = static_cast<const btCapsuleShape*>(copy);
        return g->getUpAxis() == c->getUpAxis() && g->getRadius() == c->getRadius() && g->getHalfHeight() == c->getHalfHeight();
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE:
        return static_cast<const btConvexHullShape*>(game)->getNumPoints() ==
               static_cast<const btConvexHullShape*>(copy)->getNumPoints();
    case COMPOUND_SHAPE_PROXYTYPE: {
        auto* g = static_cast<const btCompoundShape*>(game);
        auto* c = static_cast<const btCompoundShape*>(copy);
        if (g->getNumChildShapes() != c->getNumChildShapes()) return false;
        for (int i = 0; i < g->getNumChildShapes(); ++i)
            if (!SameShape(g->getChildShape(i), c->getChildShape(i))) return false;
        return true;
    }
    default: return false;
    }
}
} // namespace

bool BareFollower::Filter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (!(oa->getUserIndex() & kMoves) && !(ob->getUserIndex() & kMoves)) return false;
    const bool trigger = !oa->hasContactResponse() || !ob->hasContactResponse();
    if (!trigger && !Pushed(oa) && !Pushed(ob)) return false;
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
}

BareFollower::BareFollower(btDiscreteDynamicsWorld& from, Settings s) : settings(s), game(&from) {
    world.setGravity(btVector3(0, 0, 0)); // gravity and drag come with the copied velocities
    if (settings == Settings::Tuned) world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    copies.reserve(2048);
    owned.reserve(2048);
    moved.reserve(1024);
    movedParts.reserve(64);
    stale.reserve(256);
    Follow();
}

BareFollower::~BareFollower() {
    for (auto& [from, e] : copies) world.removeCollisionObject(e.copy);
}

btCollisionShape* BareFollower::Copy(const btCollisionShape* s) {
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

btCollisionObject* BareFollower::Add(const btCollisionObject* o) {
    btCollisionShape* shape = Copy(o->getCollisionShape());
    if (!shape) {
        ++skipped;
        return nullptr;
    }
    std::unique_ptr<btCollisionObject> copy;
    const btRigidBody* rb = btRigidBody::upcast(o);
    if (rb) {
        const btScalar mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
        const btVector3 d = rb->getInvInertiaDiagLocal();
        const btVector3 inertia(d.x() > 0 ? 1 / d.x() : 0, d.y() > 0 ? 1 / d.y() : 0, d.z() > 0 ? 1 / d.z() : 0);
        auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
        body->setCollisionFlags(rb->getCollisionFlags());
        body->setLinearFactor(rb->getLinearFactor());
        body->setAngularFactor(rb->getAngularFactor());
        body->setFlags(rb->getFlags());
        body->setDamping(0, 0);
        copy = std::move(body);
    } else {
        copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(shape);
        copy->setCollisionFlags(o->getCollisionFlags());
    }
    const bool moves = rb || o->getActivationState() == DISABLE_DEACTIVATION;
    copy->setUserIndex(moves ? kMoves : 0);
    copy->setWorldTransform(o->getWorldTransform());
    // The game keeps each object's layers and the layers it meets beside it.
    const int group = o->getUserIndex2(), mask = o->getUserIndex3();
    if (auto* body = btRigidBody::upcast(copy.get())) world.addRigidBody(body, group, mask);
    else world.addCollisionObject(copy.get(), group, mask);
    // Bullet's default leaves everything awake; the game's static colliders sleep.
    if (moves) copy->forceActivationState(DISABLE_DEACTIVATION);
    else if (settings == Settings::Tuned) copy->forceActivationState(ISLAND_SLEEPING);
    btCollisionObject* raw = copy.get();
    owned[raw] = std::move(copy);
    return raw;
}

void BareFollower::Remove(btCollisionObject* copy) {
    world.removeCollisionObject(copy);
    owned.erase(copy);
}

void BareFollower::Follow() {
    moved.clear();
    movedParts.clear();
    stale.clear();
    const uint64_t follow = ++follows;
    const btCollisionObjectArray& all = game->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btCollisionObject* from = all[i];
        auto it = copies.find(from);
        // Another shape, the same one changed, or the trigger or kinematic switch
        // flipped: copied afresh.
        if (it != copies.end() && it->second.source == from->getCollisionShape() &&
            it->second.copy->getCollisionFlags() == from->getCollisionFlags() &&
            SameShape(from->getCollisionShape(), it->second.copy->getCollisionShape())) {
            it->second.seen = follow;
            continue;
        }
        if (it != copies.end()) {
            stale.push_back(it->second.copy);
            copies.erase(it);
        }
        if (btCollisionObject* copy = Add(from)) copies.emplace(from, Entry{copy, from->getCollisionShape(), follow});
    }
    for (auto it = copies.begin(); it != copies.end();) {
        if (it->second.seen == follow) {
            ++it;
            continue;
        }
        stale.push_back(it->second.copy);
        it = copies.erase(it);
    }
    for (btCollisionObject* copy : stale) Remove(copy);
    for (auto& [from, e] : copies) {
        btCollisionObject* to = e.copy;
        // The game switches layer pairs on and off in play (a grace period, a level's
        // end); a bare game hands the new layers to Bullet and has the pairs asked again.
        if (btBroadphaseProxy* proxy = to->getBroadphaseHandle()) {
            const int group = from->getUserIndex2(), mask = from->getUserIndex3();
            if (proxy->m_collisionFilterGroup != group || proxy->m_collisionFilterMask != mask) {
                proxy->m_collisionFilterGroup = group;
                proxy->m_collisionFilterMask = mask;
                world.refreshBroadphaseProxy(to);
            }
        }
        const bool shifted = !(to->getWorldTransform().getOrigin() == from->getWorldTransform().getOrigin()) ||
                           !(to->getWorldTransform().getBasis() == from->getWorldTransform().getBasis());
        to->setWorldTransform(from->getWorldTransform());
        const btRigidBody* src = btRigidBody::upcast(from);
        btRigidBody* dst = btRigidBody::upcast(to);
        if (src && dst) {
            dst->setInterpolationWorldTransform(src->getInterpolationWorldTransform());
            dst->setLinearVelocity(src->getLinearVelocity());
            dst->setAngularVelocity(src->getAngularVelocity());
        } else if (shifted && !(to->getUserIndex() & kMoves) && settings == Settings::Tuned) {
            moved.push_back(to); // asleep, so refitted in the step, as the game's layer does
        }
        const btCollisionShape* fs = from->getCollisionShape();
        if (fs->isCompound() && to->getCollisionShape()->isCompound()) {
            auto* fc = static_cast<const btCompoundShape*>(fs);
            auto* tc = static_cast<btCompoundShape*>(to->getCollisionShape());
            for (int i = 0; i < fc->getNumChildShapes() && i < tc->getNumChildShapes(); ++i)
                if (!(tc->getChildTransform(i) == fc->getChildTransform(i)))
                    movedParts.push_back({tc, i, fc->getChildTransform(i)});
        }
    }
}

void BareFollower::Step(float dt) {
    for (size_t i = 0; i < movedParts.size(); ++i) {
        const MovedPart& m = movedParts[i];
        m.compound->updateChildTransform(m.index, m.pose, false);
        // Each compound's box once, after the last of its parts that moved.
        if (i + 1 == movedParts.size() || movedParts[i + 1].compound != m.compound) m.compound->recalculateLocalAabb();
    }
    for (btCollisionObject* o : moved) world.updateSingleAabb(o);
    world.stepSimulation(dt, 0, dt);
}

int BareFollower::ReadContacts() {
    int n = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int p = 0; p < m->getNumContacts(); ++p)
            if (m->getContactPoint(p).getDistance() <= 0) {
                ++n;
                break;
            }
        // Nothing pushes a volume's shapes apart, so a point made on the way in only
        // grows deeper and would outlive the overlap: the game drops a trigger pair's
        // points once read and has the next step make them afresh, and so must a copy
        // of its world.
        if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()) m->clearManifold();
    }
    return n;
}

} // namespace sb::bench
