#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace sb {

using namespace physics_detail;

namespace {
PhysicsWorld* current = nullptr;
// Every physics world alive, newest last: one made and gone while another lives (a run
// replayed in a world of its own first) hands the current place back to the newest one
// left, so the bodies enabled from then on enter a world that steps.
std::vector<PhysicsWorld*> live;

// Layer test between two parts of compounds (or a part and a whole object), asked by
// Bullet for each child pair it is about to test. The query capsule carries its mask.
// Shapes without our filter (none in this program) always pass, so it stays installed.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    auto* fa = static_cast<const ShapeFilter*>(a->getUserPointer());
    auto* fb = static_cast<const ShapeFilter*>(b->getUserPointer());
    if (!fa || !fb) return true;
    if (fa->query) return (fa->mask & fb->bit) != 0;
    if (fb->query) return (fb->mask & fa->bit) != 0;
    return (fa->mask & fb->bit) != 0;
}

struct FilterInfo {
    const BodyRecord* body = nullptr;
    bool known = false;
    bool dynamic = false;
    bool trigger = false;
    uint32_t bits = 0;
    uint32_t mask = 0;
};

FilterInfo InfoOf(const btCollisionObject* o) {
    FilterInfo f;
    if (o->getUserIndex() == kBodyTag) {
        auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
        f = {b, true, !b->kinematic, false, b->layerBits, b->maskUnion};
    } else if (o->getUserIndex() == kColliderTag) {
        auto* r = static_cast<const ColliderRecord*>(o->getUserPointer());
        f = {r->body, true, false, r->trigger, r->bit, r->mask};
    }
    return f;
}

bool Ours(const btCollisionObject* o) { return o->getUserIndex() == kBodyTag || o->getUserIndex() == kColliderTag; }
// A body that contacts move: neither kinematic nor a static collider.
bool Pushed(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyTag && !(o->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
}
uint32_t LayersOf(const btCollisionObject* o) { return static_cast<uint32_t>(o->getUserIndex2()); }
uint32_t MaskOf(const btCollisionObject* o) { return static_cast<uint32_t>(o->getUserIndex3()); }

float SafeMass(float m) {
    if (!(m > 0.0f)) return 1e-7f; // also NaN
    return std::min(m, 1e9f);
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

bool SameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
           a.axis == b.axis && a.points == b.points && a.pointsRevision == b.pointsRevision && a.scale == b.scale;
}
} // namespace

namespace physics_detail {

// Whether two of our objects can ever answer each other: a trigger, or something to
// push, on layers that meet. Both filters ask it of the objects' own copies of the
// layers, so they never disagree.
bool CanRespond(const btCollisionObject* a, const btCollisionObject* b) {
    const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
    if (!trigger && !Pushed(a) && !Pushed(b)) return false; // nothing to push
    return (MaskOf(a) & LayersOf(b)) != 0;                  // the layer-pair switch
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    // Asked for every pair at every step: it reads only the two objects, which Bullet
    // has at hand, never our records. Two static colliders and one body's own parts
    // never get here: the pair filter refuses them when the pair is made. The pair
    // filter refuses the rest too; this stays for the step between a change and the
    // re-filtering of the changed object's pairs.
    if (Ours(a) && Ours(b) && !CanRespond(a, b)) return false;
    return btCollisionDispatcher::needsCollision(a, b);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    FilterInfo fa = InfoOf(a);
    FilterInfo fb = InfoOf(b);
    if (!fa.known || !fb.known)
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    if (!fa.body && !fb.body) return false;
    if (fa.body && fa.body == fb.body) return false;
    // A pair that can never answer stays out of Bullet's pair list, where it would be
    // kept up and refused at every step. Whatever can change the answer (layers, the
    // kinematic switch, the trigger switch) puts the object back into the broadphase,
    // which asks again.
    return CanRespond(a, b) || CanRespond(b, a);
}

ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kColliderTag) return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyTag) return nullptr;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(childIndex);
    }
    auto* f = static_cast<ShapeFilter*>(shape->getUserPointer());
    return f && !f->query ? static_cast<ColliderRecord*>(f) : nullptr;
}

namespace {
// Compared bit for bit: cheaper than four float compares, and a negative zero only
// takes the longer way to the same values.
const Vec3 kUnitScale(1.0f);
const Quat kNoTurn(1, 0, 0, 0);
bool Unscaled(const Vec3& s) { return std::memcmp(&s, &kUnitScale, sizeof(Vec3)) == 0; }
bool Unturned(const Quat& r) { return std::memcmp(&r, &kNoTurn, sizeof(Quat)) == 0; }

// The fold from `from` up to `stop` (not included) of a point and of the turns and scales
// on the way: each link's scale, then its turn, then its offset. Most links are neither
// turned nor scaled (groups, layout roots, the rig), and those steps are left out, as
// is the first product of each kind: that gives the same values, since multiplying by
// an exact 1 or by the unit quaternion changes nothing but the sign of a zero. Kept in
// locals, so no store to the results can be taken for a change of the transforms read.
void FoldLinks(const Transform* from, const Transform* stop, Vec3 point, Vec3& position, Quat& rotation, Vec3& scale) {
    Vec3 p = point, s(1.0f);
    Quat q(1, 0, 0, 0);
    bool scaled = false, turned = false;
    for (const Transform* x = from; x != stop; x = x->parent()) {
        const Vec3& ls = x->localScale();
        if (!Unscaled(ls)) {
            p = ls * p;
            s = scaled ? ls * s : ls;
            scaled = true;
        }
        const Quat& lr = x->localRotation();
        if (!Unturned(lr)) {
            p = lr * p;
            q = turned ? lr * q : lr;
            turned = true;
        }
        p += x->localPosition();
    }
    position = p;
    rotation = q;
    scale = s;
}

// What position(), rotation() and lossyScale() give, in one walk: the position folds
// from the transform up, the turn and the scale from the root down, as they do.
void BodyPose(const Transform& t, Vec3& position, Quat& rotation, Vec3& scale) {
    std::array<const Transform*, 16> links;
    size_t n = 0;
    for (const Transform* x = &t; x; x = x->parent()) {
        if (n == links.size()) {
            position = t.position();
            rotation = t.rotation();
            scale = t.lossyScale();
            return;
        }
        links[n++] = x;
    }
    position = t.localPosition();
    for (size_t i = 1; i < n; ++i) {
        const Transform& x = *links[i];
        if (!Unscaled(x.localScale())) position = x.localScale() * position;
        if (!Unturned(x.localRotation())) position = x.localRotation() * position;
        position += x.localPosition();
    }
    rotation = links[n - 1]->localRotation();
    scale = links[n - 1]->localScale();
    for (size_t i = n - 1; i-- > 0;) {
        if (!Unturned(links[i]->localRotation())) rotation = rotation * links[i]->localRotation();
        scale = scale * links[i]->localScale();
    }
}

constexpr size_t kChainRoom = 8;
// Collider records a world starts with: more than a busy level's layout and bonus round.
constexpr size_t kSpareColliders = 512;
} // namespace

void WorldPose(const Transform& t, Vec3 local, Vec3& position, Quat& rotation, Vec3& scale) {
    // The same fold as Transform::TransformPoint, rotation() and lossyScale() in one walk.
    FoldLinks(&t, nullptr, local, position, rotation, scale);
}

bool Doomed(const GameObject& go) {
    if (World::PendingDestroyCount() == 0) return false;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().IsPendingDestroy()) return true;
    return false;
}

WorldState::WorldState() {
    BulletMemory::Install();
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(btVector3(0, 0, 0)); // gravity is ours, inside the drag law
    // Bullet would refit every object's box at every step; static colliders sleep and
    // are refitted here when they move (bodies and their triggers never sleep).
    world->setForceUpdateAllAabbs(false);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);

    colliderPool.Reserve(1024);
    colliderPool.MakeSpare(kSpareColliders, [](ColliderRecord& r) { r.chain.reserve(kChainRoom); });
    bodyPool.Reserve(256);
    previousPairs.reserve(4096);
    currentPairs.reserve(4096);
    pairOrder.reserve(4096);
    pairScratch.reserve(4096);
    events.reserve(4096);
    writeOrder.reserve(256);
    entering.reserve(1024);
    changed.reserve(1024);
    belowFound.reserve(4096);
    walk.reserve(256);
    joining.reserve(64);

    queryShape = std::make_unique<CapsuleShape>(1);
    queryFilter.query = true;
    queryShape->setUserPointer(&queryFilter);
    queryObject = std::make_unique<btCollisionObject>();
    queryObject->setCollisionShape(queryShape.get());
    queryObject->setUserIndex(kQueryTag);
}

WorldState::~WorldState() {
    ++registrations; // its records go with it
    for (const Entering& e : entering) {
        if (e.body) static_cast<Rigidbody*>(e.component)->entering = nullptr;
        else static_cast<Collider*>(e.component)->entering = nullptr;
    }
    for (ColliderRecord* r : colliders) {
        Unplace(*r);
        if (r->component) r->component->record = nullptr;
    }
    for (BodyRecord* b : bodies) {
        if (b->body && b->body->isInWorld()) world->removeRigidBody(b->body.get());
        if (b->component) b->component->record = nullptr;
    }
    colliderPool.owned.clear();
    bodyPool.owned.clear();
    world.reset();
}

void WorldState::Adopt() {
    if (!World::HasCurrent()) return;
    std::vector<Rigidbody*> rbs;
    std::vector<Collider*> cols;
    World::Current().FindObjectsOfType(rbs);
    World::Current().FindObjectsOfType(cols);
    for (Rigidbody* rb : rbs)
        if (rb->isActiveAndEnabled() && !rb->IsDestroyed()) AddBody(*rb, nextSerial++);
    for (Collider* c : cols)
        if (c->isActiveAndEnabled() && !c->IsDestroyed()) AddCollider(*c, nextSerial++);
}

void WorldState::Enter(Collider& c) {
    if (c.record || c.entering) return;
    c.entering = this;
    entering.push_back({&c, nextSerial++, false});
}

void WorldState::Enter(Rigidbody& rb) {
    if (rb.record || rb.entering) return;
    rb.entering = this;
    entering.push_back({&rb, nextSerial++, true});
}

void WorldState::EnterPending() {
    // Index loop: entering runs no hooks, but keep it safe against one that enters more.
    for (size_t i = 0; i < entering.size(); ++i) {
        const Entering e = entering[i];
        if (e.body) {
            auto& rb = *static_cast<Rigidbody*>(e.component);
            rb.entering = nullptr;
            AddBody(rb, e.serial);
        } else {
            auto& c = *static_cast<Collider*>(e.component);
            c.entering = nullptr;
            AddCollider(c, e.serial);
        }
    }
    entering.clear();
}

void WorldState::Forget(const Component& c) {
    std::erase_if(entering, [&](const Entering& e) { return e.component == &c; });
}

namespace {
void SetLayer(ColliderRecord& r, int layer) {
    r.layer = layer;
    if (layer >= 0 && layer < Layers::kCount) {
        r.bit = 1u << layer;
        r.mask = Layers::CollisionMask(layer);
    } else {
        r.bit = 0;
        r.mask = 0;
        Log::Error("Collider on \"" + r.component->gameObject().name + "\" is on layer " + std::to_string(layer) +
                   ", outside 0..31: it touches nothing");
    }
}

btVector3 Factor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return btVector3(HasFlag(c, x) ? 0.0f : 1.0f, HasFlag(c, y) ? 0.0f : 1.0f, HasFlag(c, z) ? 0.0f : 1.0f);
}

void SetConstraints(BodyRecord& b, RigidbodyConstraints c) {
    b.constraints = c;
    using RC = RigidbodyConstraints;
    b.linearFactor = Factor(c, RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ);
    b.angularFactor = Factor(c, RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ);
    b.body->setLinearFactor(b.linearFactor);
    b.body->setAngularFactor(b.angularFactor);
}
} // namespace

template <class Fn>
void WorldState::ForEachColliderBelow(Transform& top, Fn&& fn) {
    const ClassInfo* colliderClass = Collider::StaticClass();
    walk.clear();
    walk.push_back(&top);
    while (!walk.empty()) {
        Transform* x = walk.back();
        walk.pop_back();
        for (const auto& c : x->gameObject().Components()) {
            const ClassInfo* cls = c->GetClass();
            if (!cls || !cls->IsA(colliderClass)) continue;
            if (ColliderRecord* r = static_cast<Collider&>(*c).record) fn(*r);
        }
        for (Transform* child : x->children()) walk.push_back(child);
    }
}

void WorldState::AddCollider(Collider& c, uint32_t serial) {
    if (c.record) return;
    ++registrations;
    ColliderRecord* r = colliderPool.Take(this, serial);
    r->component = &c;
    c.record = r;
    r->trigger = c.isTrigger();
    r->queryStamp = 0;
    r->pairsDirty = false;
    // Records are reused: room for a chain of a few links, made once per record, saves
    // growing it when the collider's body goes in play (a sliced target's).
    r->chain.reserve(kChainRoom);
    SetLayer(*r, c.gameObject().layer());
    r->applied = c.Shape().Scaled(c.transform().lossyScale());
    r->shape = BuildShape(r->applied, c.gameObject());
    Resolve(*r);
    Place(*r);
    MarkChanged(*r);
}

void WorldState::RemoveCollider(ColliderRecord& r) {
    ++registrations;
    if (r.changed) changed.erase(std::find(changed.begin(), changed.end(), &r));
    r.changed = false;
    Unplace(r);
    DropPairsOf(r.serial);
    if (r.component) r.component->record = nullptr;
    r.component = nullptr;
    r.object.reset();
    r.shape.reset();
    r.body = nullptr;
    r.chain.clear();
    colliderPool.Release(r);
}

BodyRecord* WorldState::BodyOn(const GameObject& go) const {
    // Read off the object's own components: a map beside them would take a node from
    // the heap for every body a layout brings.
    const ClassInfo* bodyClass = Rigidbody::StaticClass();
    for (const auto& c : go.Components()) {
        const ClassInfo* cls = c->GetClass();
        if (!cls || !cls->IsA(bodyClass)) continue;
        BodyRecord* b = static_cast<const Rigidbody&>(*c).record;
        if (b && b->world == this) return b;
    }
    return nullptr;
}

void WorldState::Resolve(ColliderRecord& r) {
    r.chain.clear();
    r.body = nullptr;
    r.chainTree = GameObject::TreeVersion(); // read from the tree as it stands
    for (Transform* t = &r.component->transform(); t; t = t->parent()) {
        r.chain.push_back(t);
        t->Watch();
        if (BodyRecord* b = BodyOn(t->gameObject())) {
            r.body = b;
            break;
        }
    }
}

void WorldState::Replace(ColliderRecord& r) {
    Unplace(r);
    Resolve(r);
    Place(r);
}

void WorldState::PoseOf(const ColliderRecord& r, Vec3 center, Vec3& position, Quat& rotation, Vec3& scale) const {
    const Transform& t = r.component->transform();
    if (!r.body || r.trigger) {
        WorldPose(t, center, position, rotation, scale);
        return;
    }
    // Relative to the body: the local transforms below it, then the body's own scale.
    const Transform* stop = &r.body->component->transform();
    FoldLinks(&t, stop, center, position, rotation, scale);
    position *= r.body->scale;
    scale *= r.body->scale;
}

void WorldState::Place(ColliderRecord& r) {
    if (r.placed || !r.shape) return;
    r.shape->setUserPointer(static_cast<ShapeFilter*>(&r));
    Vec3 scale;
    PoseOf(r, r.applied.center, r.pos, r.rot, scale);
    if (r.body && !r.trigger) {
        BodyRecord& b = *r.body;
        b.compound->addChildShape(ToBt(r.pos, r.rot), r.shape.get());
        b.children.push_back(&r);
        r.inCompound = true;
        b.shapeChanged = true;
        UpdateBodyFilter(b);
        ChooseBodyShape(b);
    } else {
        if (!r.object) {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setUserPointer(&r);
            r.object->setUserIndex(kColliderTag);
        }
        r.object->setCollisionShape(r.shape.get());
        r.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    (r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        r.object->setWorldTransform(ToBt(r.pos, r.rot));
        CopyFilter(*r.object, r.bit, r.mask);
        world->addCollisionObject(r.object.get(), -1, -1);
        // A static collider sleeps: Bullet leaves its box alone and never tests it against
        // another sleeper. A body's trigger moves with the body and meets static colliders.
        r.object->forceActivationState(r.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        r.inCompound = false;
        if (r.body) r.body->triggers.push_back(&r);
    }
    r.placed = true;
}

void WorldState::Unplace(ColliderRecord& r) {
    if (!r.placed) return;
    if (r.inCompound) {
        BodyRecord& b = *r.body;
        b.compound->removeChildShape(r.shape.get());
        b.children.erase(std::find(b.children.begin(), b.children.end(), &r));
        b.shapeChanged = true;
        UpdateBodyFilter(b);
        r.inCompound = false;
        ChooseBodyShape(b); // before the part's shape is freed
    } else if (r.object) {
        world->removeCollisionObject(r.object.get());
        if (r.body) std::erase(r.body->triggers, &r);
    }
    r.placed = false;
}

void WorldState::DropPairsOf(uint32_t serial) {
    std::erase_if(previousPairs, [serial](const PairEntry& e) { return e.serialA == serial || e.serialB == serial; });
}

void WorldState::CleanPairs(btCollisionObject* object) {
    if (btBroadphaseProxy* h = object->getBroadphaseHandle())
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(h, dispatcher.get());
}

void WorldState::RefilterPairs(btCollisionObject& object) {
    // The pair filter is asked only when a pair is made, and it may have refused pairs
    // that the new layers let through: a new proxy has all of its pairs asked again.
    // Cleaning the pairs alone would keep the refused ones out for good.
    if (!object.getBroadphaseHandle()) return;
    world->refreshBroadphaseProxy(&object);
    Refit(object);
}

void WorldState::CopyFilter(btCollisionObject& object, uint32_t layers, uint32_t mask) {
    object.setUserIndex2(static_cast<int>(layers));
    object.setUserIndex3(static_cast<int>(mask));
}

void WorldState::Refit(btCollisionObject& object) {
    // Bullet's tree only ever grows a leaf to take a new box: one that shrank in place
    // (a size set after the collider was enabled, a smaller scale) would keep testing
    // pairs against its old size for good. Refit it as if the object had just been
    // added and stepped: a moving object's box gets the contact threshold the world
    // adds and the tree's margin; a sleeping static collider keeps the bare box it was
    // added with, since Bullet never refits it. Padded, each static collider refitted
    // here (all of them at a world's first step, when the layer table is first read)
    // held pairs with every body passing within 0.07 of it, which Bullet then tested
    // at every step for contacts the bodies' own padded boxes already find.
    btBroadphaseProxy* handle = object.getBroadphaseHandle();
    if (!handle) return;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const bool asleep = object.isStaticObject() && !object.isActive();
    const btScalar pad = asleep ? 0.0f : gContactBreakingThreshold + gDbvtMargin;
    broadphase->setAabbForceUpdate(handle, lo - btVector3(pad, pad, pad), hi + btVector3(pad, pad, pad), dispatcher.get());
}

void WorldState::UpdateBodyFilter(BodyRecord& b) {
    uint32_t bits = 0, mask = 0;
    for (const ColliderRecord* c : b.children) {
        bits |= c->bit;
        mask |= c->mask;
    }
    if (bits != b.layerBits || mask != b.maskUnion) b.pairsDirty = true;
    b.layerBits = bits;
    b.maskUnion = mask;
}

void WorldState::ChooseBodyShape(BodyRecord& b) {
    // A body of one collider at its own origin takes that collider's shape itself:
    // Bullet's compound pairs cost more and allocate as they form.
    btCollisionShape* want = b.compound.get();
    if (b.children.size() == 1 && b.children[0]->pos == Vec3(0.0f) && b.children[0]->rot == Quat(1, 0, 0, 0))
        want = b.children[0]->shape.get();
    if (b.body->getCollisionShape() == want) return;
    b.body->setCollisionShape(want);
    CleanPairs(b.body.get()); // the cached pair algorithms were for the other shape
    b.shapeChanged = true;
}

void WorldState::UpdateMassProperties(BodyRecord& b) {
    b.shapeChanged = false;
    if (b.kinematic) return;
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = b.body->getCollisionShape();
    if (shape == b.compound.get() && b.compound->getNumChildShapes() > 0) {
        // Bullet takes a compound's inertia from its local box: parts that turned in
        // place (the spinning blades) leave the box, and so the mass properties, as they
        // were, and only the world tensor follows the body's turn.
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        if (b.massKnown && b.massOf == b.mass && lo == b.massLo && hi == b.massHi) {
            b.body->updateInertiaTensor();
            return;
        }
        b.massKnown = true;
        b.massOf = b.mass;
        b.massLo = lo;
        b.massHi = hi;
    } else {
        b.massKnown = false;
    }
    if (!shape->isCompound() || b.compound->getNumChildShapes() > 0) shape->calculateLocalInertia(b.mass, inertia);
    // No colliders, or only a point: a unit cube's inertia keeps torques finite.
    if (!(inertia.x() > 1e-9f && inertia.y() > 1e-9f && inertia.z() > 1e-9f)) inertia = btVector3(1, 1, 1) * (b.mass / 6.0f);
    b.body->setMassProps(b.mass, inertia);
    b.body->updateInertiaTensor();
}

void WorldState::ConfigureBody(BodyRecord& b) {
    btRigidBody& body = *b.body;
    // Bullet sorts bodies into static, kinematic and dynamic when they are added.
    if (body.isInWorld()) world->removeRigidBody(&body);
    Rigidbody& rb = *b.component;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        b.massKnown = false;
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        UpdateMassProperties(b);
        // At rest where it stands, unless a velocity was set while it was not simulated.
        body.setLinearVelocity(ToBt(rb.heldVelocity) * b.linearFactor);
        body.setAngularVelocity(ToBt(rb.heldAngularVelocity) * b.angularFactor);
    }
    rb.heldVelocity = Vec3(0.0f);
    rb.heldAngularVelocity = Vec3(0.0f);
    body.forceActivationState(DISABLE_DEACTIVATION);
    world->addRigidBody(&body, -1, -1);
}

constexpr size_t kBodyPartsRoom = 4;

void WorldState::AddBody(Rigidbody& rb, uint32_t serial) {
    if (rb.record) return;
    BodyRecord* b = bodyPool.Take(this, serial);
    b->component = &rb;
    b->transform = &rb.transform();
    rb.record = b;

    b->children.clear();
    b->triggers.clear();
    // Records are reused: room for a few parts and triggers, made once per record, saves
    // growing the lists when a body comes in play (a blade dropped at a hit, with two).
    b->children.reserve(kBodyPartsRoom);
    b->triggers.reserve(kBodyPartsRoom);
    b->layerBits = b->maskUnion = 0;
    b->pairsDirty = false;
    b->partsMoved = false;
    b->massKnown = false;
    b->stepVelocity = btVector3(0, 0, 0);
    b->kinematic = rb.isKinematic;
    b->mass = SafeMass(rb.mass);
    Transform& t = rb.transform();
    b->pos = t.position();
    b->rot = t.rotation();
    b->scale = t.lossyScale();
    b->triggersPos = Vec3(std::numeric_limits<float>::quiet_NaN()); // its triggers are read at its first step
    b->compound = std::make_unique<btCompoundShape>(true, 4);
    btRigidBody::btRigidBodyConstructionInfo info(b->mass, nullptr, b->compound.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kBodyTag);
    CopyFilter(*b->body, 0, 0); // its parts bring their layers as they join
    btTransform pose = ToBt(b->pos, b->rot);
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    b->body->setDamping(0, 0);                   // drag is ours: Bullet's damping is another law
    b->body->setFlags(BT_DISABLE_WORLD_GRAVITY); // and no gyroscopic term
    b->body->setGravity(btVector3(0, 0, 0));
    SetConstraints(*b, rb.constraints);
    ConfigureBody(*b);

    // Colliders on this object and below it (down to other bodies) join it, leaving
    // the body they belonged to: found down the subtree, taken in registration order.
    joining.clear();
    ForEachColliderBelow(t, [&](ColliderRecord& r) {
        if (r.world == this) joining.push_back(&r);
    });
    std::sort(joining.begin(), joining.end(), [](const ColliderRecord* x, const ColliderRecord* y) { return x->index < y->index; });
    for (ColliderRecord* r : joining) Replace(*r);
    UpdateMassProperties(*b);
}

void WorldState::RemoveBody(BodyRecord& b) {
    Rigidbody& rb = *b.component;
    if (!b.kinematic) {
        rb.heldVelocity = FromBt(b.body->getLinearVelocity());
        rb.heldAngularVelocity = FromBt(b.body->getAngularVelocity());
    }
    if (b.body->isInWorld()) world->removeRigidBody(b.body.get());
    // Its colliders go to the next body up, or become static: it is no longer found on
    // its object first.
    rb.record = nullptr;
    for (ColliderRecord* r : colliders)
        if (r->body == &b) Replace(*r);
    b.component = nullptr;
    b.body.reset();
    b.compound.reset();
    b.children.clear();
    b.triggers.clear();
    bodyPool.Release(b);
}

void WorldState::SyncLayerTable() {
    if (Layers::Version() == layerVersion) return;
    layerVersion = Layers::Version();
    uint32_t changed = 0;
    for (int l = 0; l < Layers::kCount; ++l) {
        uint32_t m = Layers::CollisionMask(l);
        if (m != layerMasks[static_cast<size_t>(l)]) {
            changed |= 1u << l;
            layerMasks[static_cast<size_t>(l)] = m;
        }
    }
    if (!changed) return;
    // Pairs already touching keep their cached contacts until dropped here.
    for (ColliderRecord* r : colliders) {
        if (!(r->bit & changed)) continue;
        r->mask = Layers::CollisionMask(r->layer);
        if (r->inCompound) UpdateBodyFilter(*r->body);
        r->pairsDirty = true;
        MarkChanged(*r);
    }
    for (BodyRecord* b : bodies)
        if (b->layerBits & changed) b->pairsDirty = true;
}

void WorldState::SyncBody(BodyRecord& b) {
    Rigidbody& rb = *b.component;
    if (rb.isKinematic != b.kinematic) {
        b.kinematic = rb.isKinematic;
        ConfigureBody(b);
    }
    float mass = SafeMass(rb.mass);
    if (mass != b.mass) {
        b.mass = mass;
        b.shapeChanged = true;
    }
    if (rb.constraints != b.constraints) SetConstraints(b, rb.constraints);
    // A kinematic body follows its transform; a dynamic one whose transform was moved
    // by code is put there and keeps its velocity.
    Transform& t = *b.transform;
    Vec3 p, scale;
    Quat q;
    BodyPose(t, p, q, scale);
    if (scale != b.scale) {
        b.scale = scale; // the parts' poses and sizes scale with the body
        for (ColliderRecord* c : b.children) MarkChanged(*c, false);
    }
    // Its triggers sit in the world on their own: they follow each new pose of the body
    // (moved by code, or by the last step), their own links below it are watched.
    if (p != b.triggersPos || q != b.triggersRot || scale != b.triggersScale) {
        b.triggersPos = p;
        b.triggersRot = q;
        b.triggersScale = scale;
        for (ColliderRecord* c : b.triggers) MarkChanged(*c, false);
    }
    if (p != b.pos || q != b.rot) {
        btTransform pose = ToBt(p, q);
        b.body->setWorldTransform(pose);
        // A kinematic body's velocity comes from the move since the last step.
        if (!b.kinematic) b.body->setInterpolationWorldTransform(pose);
        b.pos = p;
        b.rot = q;
    }
}

void WorldState::MarkChanged(ColliderRecord& r, bool fields) {
    r.fieldsChanged |= fields;
    if (r.changed) return;
    r.changed = true;
    changed.push_back(&r);
}

namespace {
// Whether a collider's placement depends on a transform at or above its own: any link
// for a static one; for a part of a body only the links below the body's transform
// (the body's own pose and scale reach it through the body).
bool DependsOn(const ColliderRecord& r, const Transform& moved) {
    if (!r.body || r.trigger) return true;
    for (size_t i = 0; i + 1 < r.chain.size(); ++i)
        if (r.chain[i] == &moved) return true;
    return false;
}
} // namespace

void WorldState::TakeMovedTransforms() {
    const std::vector<Transform*>& moved = Transform::MovedTransforms();
    if (moved.empty()) return;
    if (belowTree != GameObject::TreeVersion() || belowRegistrations != registrations) {
        belowTree = GameObject::TreeVersion();
        belowRegistrations = registrations;
        below.fill(BelowEntry{});
        belowFound.clear();
    }
    for (Transform* t : moved) {
        auto mark = [&](ColliderRecord& r) {
            if (DependsOn(r, *t)) r.world->MarkChanged(r, false);
        };
        // Linear probing from the pointer's slot; a full run takes over the first slot.
        const size_t home = static_cast<size_t>((reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 55) % below.size();
        BelowEntry* e = nullptr;
        for (size_t k = 0; k < 8 && !e; ++k) {
            BelowEntry& slot = below[(home + k) % below.size()];
            if (slot.top == t || !slot.top) e = &slot;
        }
        if (e && e->top == t) {
            for (uint32_t i = 0; i < e->count; ++i) mark(*belowFound[e->first + i]);
            continue;
        }
        if (!e) e = &below[home];
        const size_t first = belowFound.size();
        bool fits = true;
        ForEachColliderBelow(*t, [&](ColliderRecord& r) {
            if (fits && belowFound.size() < belowFound.capacity()) belowFound.push_back(&r);
            else fits = false;
            mark(r);
        });
        if (fits) {
            *e = {t, static_cast<uint32_t>(first), static_cast<uint32_t>(belowFound.size() - first)};
        } else {
            belowFound.resize(first);
            *e = BelowEntry{};
        }
    }
    Transform::ClearMoved();
}

void WorldState::SyncCollider(ColliderRecord& r) {
    Collider& c = *r.component;
    // A new parent anywhere between the collider and its body (or the root) may mean
    // another body. Each link is checked before the next is read, so no freed
    // transform is touched. Every new parent moves the tree's version on, so a chain
    // found intact at this version still is.
    const uint64_t tree = GameObject::TreeVersion();
    bool intact = !r.chain.empty();
    if (r.chainTree != tree) {
        for (size_t i = 0; i + 1 < r.chain.size() && intact; ++i) intact = r.chain[i]->parent() == r.chain[i + 1];
        if (intact && !r.body && r.chain.back()->parent()) intact = false;
    }
    if (!intact || c.isTrigger() != r.trigger) {
        r.trigger = c.isTrigger();
        Replace(r);
    }
    r.chainTree = tree;
    if (c.gameObject().layer() != r.layer) {
        SetLayer(r, c.gameObject().layer());
        if (r.inCompound) UpdateBodyFilter(*r.body);
        r.pairsDirty = true;
    }

    // Unchanged fields at an unchanged scale give the shape already applied (whose
    // centre is the authored one): most re-reads are of poses only.
    const bool fields = std::exchange(r.fieldsChanged, false);
    Vec3 p, scale;
    Quat q;
    PoseOf(r, fields ? c.Shape().center : r.applied.center, p, q, scale);
    bool changed = false;
    if (fields || scale != r.appliedScale) {
        ColliderShape s = c.Shape().Scaled(scale);
        r.appliedScale = scale;
        if (!SameShape(s, r.applied)) {
            if (r.shape && UpdateShapeInPlace(*r.shape, r.applied, s)) {
                changed = true;
            } else {
                // Another kind of shape: Bullet's cached pair algorithms are for the old one.
                Unplace(r);
                r.shape = BuildShape(s, c.gameObject());
                r.applied = s;
                Place(r);
                return;
            }
        }
        r.applied = s;
    }
    if (!r.placed || (!changed && p == r.pos && q == r.rot)) return;
    const bool turned = q != r.rot;
    r.pos = p;
    r.rot = q;
    if (r.inCompound) {
        btCompoundShape& compound = *r.body->compound;
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (compound.getChildShape(i) == r.shape.get()) compound.updateChildTransform(i, ToBt(p, q), changed);
        // A part that only moved has the compound's box made once, after all its parts.
        if (!changed) r.body->partsMoved = true;
        r.body->shapeChanged = true;
        ChooseBodyShape(*r.body);
        if (changed) Refit(*r.body->body);
    } else {
        // Most moved colliders only slide: their basis, made from the same turn, stays.
        if (turned) r.object->setWorldTransform(ToBt(p, q));
        else r.object->getWorldTransform().setOrigin(ToBt(p));
        if (changed) Refit(*r.object);
        // A body's trigger never sleeps: Bullet refits its box in the step anyway.
        else if (!r.object->isActive()) world->updateSingleAabb(r.object.get());
    }
}

void WorldState::Sync() {
    EnterPending();
    SyncLayerTable();
    for (BodyRecord* b : bodies) SyncBody(*b);
    TakeMovedTransforms();
    // Only what changed is re-read; a sync may queue more (index loop).
    for (size_t i = 0; i < changed.size(); ++i) {
        changed[i]->changed = false;
        SyncCollider(*changed[i]);
    }
    // Every change of layers or masks marks the pairs dirty: the objects' copies of
    // them are brought up to date with the pairs.
    for (BodyRecord* b : bodies) {
        if (b->partsMoved) b->compound->recalculateLocalAabb();
        b->partsMoved = false;
        if (b->shapeChanged) UpdateMassProperties(*b);
        if (b->pairsDirty) {
            CopyFilter(*b->body, b->layerBits, b->maskUnion);
            RefilterPairs(*b->body);
        }
        b->pairsDirty = false;
    }
    for (ColliderRecord* r : changed) {
        if (r->pairsDirty && r->placed && !r->inCompound) {
            CopyFilter(*r->object, r->bit, r->mask);
            RefilterPairs(*r->object);
        }
        r->pairsDirty = false;
    }
    changed.clear();
}

void WorldState::ApplyVelocities(BodyRecord& b, float dt) {
    Rigidbody& rb = *b.component;
    if (!b.kinematic) {
        btRigidBody& body = *b.body;
        // Δv of the accumulated forces, with gravity, then the drag law
        // v ← (v + Δv) · max(0, 1 − drag·dt); frozen axes keep a zero velocity.
        float invMass = 1.0f / b.mass;
        Vec3 dv = (rb.linear.force * invMass + rb.linear.acceleration) * dt + rb.linear.impulse * invMass +
                  rb.linear.velocityChange;
        if (rb.useGravity) dv += Physics::gravity * dt;
        float keep = std::max(0.0f, 1.0f - std::max(0.0f, rb.drag) * dt);
        body.setLinearVelocity((body.getLinearVelocity() + ToBt(dv)) * keep * b.linearFactor);

        // Torques through the world inverse inertia; the acceleration modes skip it.
        btVector3 torque = ToBt(rb.angular.force * dt + rb.angular.impulse);
        btVector3 dw = body.getInvInertiaTensorWorld() * torque +
                       ToBt(rb.angular.acceleration * dt + rb.angular.velocityChange);
        float keepAngular = std::max(0.0f, 1.0f - std::max(0.0f, rb.angularDrag) * dt);
        body.setAngularVelocity((body.getAngularVelocity() + dw) * keepAngular * b.angularFactor);
        b.stepVelocity = body.getLinearVelocity();
    }
    rb.linear.Clear();
    rb.angular.Clear();
}

void WorldState::WriteBack() {
    // Parents before children, so a child body's pose is not moved by its parent's.
    writeOrder.clear();
    for (BodyRecord* b : bodies) {
        if (b->kinematic) continue;
        b->depth = Depth(*b->transform);
        writeOrder.push_back(b);
    }
    for (size_t i = 1; i < writeOrder.size(); ++i)
        for (size_t j = i; j > 0 && writeOrder[j - 1]->depth > writeOrder[j]->depth; --j) std::swap(writeOrder[j - 1], writeOrder[j]);
    for (BodyRecord* b : writeOrder) {
        btTransform pose = b->body->getWorldTransform();
        Vec3 p = FromBt(pose.getOrigin());
        Quat q = FromBt(pose.getRotation());
        // Frozen axes hold exactly what they held before the step.
        for (int axis = 0; axis < 3; ++axis)
            if (b->linearFactor[axis] == 0.0f) p[axis] = b->pos[axis];
        if (b->angularFactor.isZero()) q = b->rot;
        b->body->setWorldTransform(ToBt(p, q));
        // The body's parts are placed relative to it: moving it needs no re-read.
        b->transform->SetPoseUnqueued(p, q);
    }
    for (BodyRecord* b : writeOrder) {
        const Transform& t = *b->transform;
        b->pos = t.position();
        b->rot = t.rotation();
    }
}

void WorldState::Step(float dt) {
    events.clear();
    Sync();
    for (BodyRecord* b : bodies) ApplyVelocities(*b, dt);
    // One fixed step per call, no interpolation.
    world->stepSimulation(dt, 0, dt);
    WriteBack();
    CollectPairs();
}

} // namespace physics_detail

PhysicsWorld::PhysicsWorld() : state(std::make_unique<WorldState>()) {
    gCompoundChildShapePairCallback = ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = ChildShapesCollide;
    live.push_back(this);
    current = this;
    state->Adopt();
}

PhysicsWorld::~PhysicsWorld() {
    state.reset();
    std::erase(live, this);
    if (current == this) current = live.empty() ? nullptr : live.back();
}

PhysicsWorld* PhysicsWorld::Current() { return current; }

void PhysicsWorld::Step(float dt) {
    if (state->dispatching) {
        Log::Error("PhysicsWorld::Step called from a physics notification; ignored");
        return;
    }
    if (!(dt > 0.0f)) return;
    state->Step(dt);
}

void PhysicsWorld::DispatchNotifications() { state->Dispatch(); }

void PhysicsWorld::SyncTransforms() {
    state->Sync();
    state->world->updateAabbs();
}

int PhysicsWorld::OverlapCapsule(Vec3 point0, Vec3 point1, float radius, uint32_t layerMask, bool hitTriggers,
                                 std::vector<Collider*>& results) {
    return state->OverlapCapsule(point0, point1, radius, layerMask, hitTriggers, results);
}

int PhysicsWorld::BodyCount() const {
    state->EnterPending();
    return static_cast<int>(state->bodies.size());
}
int PhysicsWorld::ContactRecordCount() const { return static_cast<int>(state->currentPairs.size()); }

int PhysicsWorld::ColliderCount() const {
    state->EnterPending();
    return static_cast<int>(state->colliders.size());
}
btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() {
    state->EnterPending();
    return *state->world;
}

} // namespace sb
