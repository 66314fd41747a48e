// Contacts and trigger overlaps: one pass over Bullet's manifolds after each step,
// compared with the last step's, then delivered to the components.
#include <algorithm>

#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sb {

// Component lets this class call its protected physics hooks.
class PhysicsNotifier {
public:
    static void CollisionEnter(Component& c, const Collision& collision) { c.OnCollisionEnter(collision); }
    static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void TriggerStay(Component& c, Collider& other) { c.OnTriggerStay(other); }
    static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
};

namespace physics_detail {

namespace {
bool Dynamic(const ColliderRecord& r) { return r.inCompound && !r.body->kinematic; }

// A dynamic body's velocity before the step resolved its contacts; a kinematic one's move.
Vec3 VelocityOf(const ColliderRecord& r) {
    if (!r.body) return Vec3(0.0f);
    return FromBt(r.body->kinematic ? r.body->body->getLinearVelocity() : r.body->stepVelocity);
}

bool Alive(const ColliderRecord* r, uint32_t serial) {
    return r->serial == serial && r->component && !Doomed(r->component->gameObject());
}
} // namespace

void WorldState::ForgetTriggerPoints() {
    // Bullet keeps a manifold's points while they stay within reach along their normal;
    // with no contact response to push the shapes apart, a point made on the way into
    // a volume only grows deeper and would outlive the overlap. A trigger pair's points
    // are therefore made afresh at every step.
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()) m->clearManifold();
    }
}

void WorldState::CollectPairs() {
    currentPairs.clear();
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        // Manifolds keep points slightly apart too; only touching counts.
        int touching = -1;
        for (int j = 0; j < m->getNumContacts() && touching < 0; ++j)
            if (m->getContactPoint(j).getDistance() <= 0) touching = j;
        if (touching < 0) continue;
        const btManifoldPoint& cp = m->getContactPoint(touching);
        ColliderRecord* a = ColliderOf(m->getBody0(), cp.m_index0);
        ColliderRecord* b = ColliderOf(m->getBody1(), cp.m_index1);
        if (!a || !b || a == b || !a->component || !b->component) continue;
        if (Doomed(a->component->gameObject()) || Doomed(b->component->gameObject())) continue;
        PairEntry e;
        e.trigger = a->trigger || b->trigger;
        if (!e.trigger && !Dynamic(*a) && !Dynamic(*b)) continue;
        e.aIsBody0 = a->serial < b->serial;
        if (!e.aIsBody0) std::swap(a, b);
        e.a = a;
        e.b = b;
        e.serialA = a->serial;
        e.serialB = b->serial;
        e.key = (static_cast<uint64_t>(a->serial) << 32) | b->serial;
        e.manifold = m;
        currentPairs.push_back(e);
    }
    auto byKey = [](const PairEntry& x, const PairEntry& y) { return x.key < y.key; };
    std::sort(currentPairs.begin(), currentPairs.end(), byKey);
    // A collider pair can show in several manifolds; one entry each.
    currentPairs.erase(std::unique(currentPairs.begin(), currentPairs.end(),
                                   [](const PairEntry& x, const PairEntry& y) { return x.key == y.key; }),
                       currentPairs.end());

    auto emit = [&](EventKind kind, const PairEntry& e) {
        PhysicsEvent ev;
        ev.kind = kind;
        ev.a = e.a;
        ev.b = e.b;
        ev.serialA = e.serialA;
        ev.serialB = e.serialB;
        if (kind == EventKind::CollisionEnter) {
            // Bullet's normal points from body 1 to body 0.
            float towardsA = e.aIsBody0 ? 1.0f : -1.0f;
            for (int j = 0; j < e.manifold->getNumContacts() && ev.contactCount < 4; ++j) {
                const btManifoldPoint& cp = e.manifold->getContactPoint(j);
                if (cp.getDistance() > 0) continue;
                ContactPoint& out = ev.contacts[static_cast<size_t>(ev.contactCount++)];
                out.point = FromBt((cp.m_positionWorldOnA + cp.m_positionWorldOnB) * 0.5f);
                out.normal = FromBt(cp.m_normalWorldOnB) * towardsA;
                out.separation = cp.getDistance();
            }
            ev.relativeVelocity = VelocityOf(*e.b) - VelocityOf(*e.a);
        }
        events.push_back(ev);
    };
    auto exitIfAlive = [&](const PairEntry& e) {
        if (e.trigger && Alive(e.a, e.serialA) && Alive(e.b, e.serialB)) emit(EventKind::TriggerExit, e);
    };

    size_t i = 0, j = 0;
    while (i < currentPairs.size() || j < previousPairs.size()) {
        if (j == previousPairs.size() || (i < currentPairs.size() && currentPairs[i].key < previousPairs[j].key)) {
            const PairEntry& e = currentPairs[i++];
            emit(e.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, e);
        } else if (i == currentPairs.size() || previousPairs[j].key < currentPairs[i].key) {
            exitIfAlive(previousPairs[j++]);
        } else {
            const PairEntry& e = currentPairs[i++];
            const PairEntry& before = previousPairs[j++];
            if (e.trigger == before.trigger) {
                if (e.trigger) emit(EventKind::TriggerStay, e);
            } else {
                // A collider turned into a trigger or back: the old overlap ends, a new one begins.
                exitIfAlive(before);
                emit(e.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, e);
            }
        }
    }
    previousPairs.swap(currentPairs);
}

namespace {
// One side of an event: the components of the collider's object, then those of its
// body's object. Stops as soon as either collider drops out (a callback deactivated
// it, say), so no call sees a stale collider.
void Deliver(const PhysicsEvent& e, bool fromA) {
    ColliderRecord* self = fromA ? e.a : e.b;
    ColliderRecord* other = fromA ? e.b : e.a;
    const uint32_t selfSerial = fromA ? e.serialA : e.serialB;
    const uint32_t otherSerial = fromA ? e.serialB : e.serialA;
    auto alive = [&] { return Alive(self, selfSerial) && Alive(other, otherSerial); };
    if (!alive()) return;

    Collision collision;
    if (e.kind == EventKind::CollisionEnter) {
        float sign = fromA ? 1.0f : -1.0f;
        collision.thisCollider = self->component;
        collision.collider = other->component;
        collision.rigidbody = other->body ? other->body->component : nullptr;
        collision.relativeVelocity = e.relativeVelocity * sign;
        collision.contactCount = e.contactCount;
        for (int k = 0; k < e.contactCount; ++k) {
            collision.contacts[static_cast<size_t>(k)] = e.contacts[static_cast<size_t>(k)];
            collision.contacts[static_cast<size_t>(k)].normal *= sign;
        }
    }

    GameObject* targets[2] = {&self->component->gameObject(), self->body ? &self->body->component->gameObject() : nullptr};
    if (targets[1] == targets[0]) targets[1] = nullptr;
    for (GameObject* target : targets) {
        if (!target) continue;
        // Index loop: a callback may add components.
        for (size_t k = 0; k < target->Components().size(); ++k) {
            Component* c = target->Components()[k].get();
            if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
            switch (e.kind) {
            case EventKind::CollisionEnter:
                PhysicsNotifier::CollisionEnter(*c, collision);
                break;
            case EventKind::TriggerEnter:
                PhysicsNotifier::TriggerEnter(*c, *other->component);
                break;
            case EventKind::TriggerStay:
                PhysicsNotifier::TriggerStay(*c, *other->component);
                break;
            case EventKind::TriggerExit:
                PhysicsNotifier::TriggerExit(*c, *other->component);
                break;
            }
            if (!alive()) return;
        }
    }
}
} // namespace

void WorldState::Dispatch() {
    if (dispatching) return;
    dispatching = true;
    for (size_t i = 0; i < events.size(); ++i) {
        Deliver(events[i], true);
        Deliver(events[i], false);
    }
    events.clear();
    dispatching = false;
}

} // namespace physics_detail
} // namespace sb
