// Contacts and trigger overlaps: one pass over Bullet's manifolds after each step,
// compared with the last step's, then delivered to the components.
#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace sb {

// Component lets this class call its protected physics hooks.
class PhysicsNotifier {
public:
    static void CollisionEnter(Component& c, const Collision& collision) { c.OnCollisionEnter(collision); }
    static void CollisionStay(Component& c, const Collision& collision) { c.OnCollisionStay(collision); }
    static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void TriggerStay(Component& c, Collider& other) { c.OnTriggerStay(other); }
    static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
    // The hooks c's class overrides (every one for a class that is not bound itself).
    static unsigned Hooks(const Component& c) {
        if (c.awoken) return c.hookMask;
        const ClassInfo* cls = c.GetClass();
        return cls && cls->type && *cls->type == typeid(c) ? cls->hooks : ~0u;
    }
};

namespace physics_detail {

namespace {
// Touching: at or inside the surface, or held there. Bullet's solver also acts on the
// points of a manifold that are still a little apart, stopping a body that would reach
// the surface within the step exactly at it; one pressed against another can rest so,
// its points a hair outside, for as long as it is pushed. That is a contact too.
bool Touching(const btManifoldPoint& p) { return p.getDistance() <= 0 || p.m_appliedImpulse > 0; }

bool Dynamic(const ColliderRecord& r) { return r.inCompound && !r.body->kinematic; }

// A dynamic body's velocity before the step resolved its contacts; a kinematic one's move.
Vec3 VelocityOf(const ColliderRecord& r) {
    if (!r.body) return Vec3(0.0f);
    return FromBt(r.body->kinematic ? r.body->body->getLinearVelocity() : r.body->stepVelocity);
}

bool Alive(const ColliderRecord* r, uint32_t serial) {
    return r->serial == serial && r->component &&
           (World::PendingDestroyCount() == 0 || !Doomed(r->component->gameObject()));
}

// Stable, so entries of one key keep manifold order. Least significant byte first,
// and a byte every key shares (most of them: serials are small) costs no pass.
void SortByKey(std::vector<PairOrder>& items, std::vector<PairOrder>& scratch) {
    const size_t n = items.size();
    if (n < 64) {
        // Entries come in index order, so the index settles ties as a stable sort would.
        std::sort(items.begin(), items.end(),
                  [](const PairOrder& x, const PairOrder& y) { return x.key < y.key || (x.key == y.key && x.index < y.index); });
        return;
    }
    uint32_t counts[8][256] = {};
    for (const PairOrder& p : items)
        for (int d = 0; d < 8; ++d) ++counts[d][(p.key >> (8 * d)) & 0xffu];
    scratch.resize(n);
    PairOrder* from = items.data();
    PairOrder* to = scratch.data();
    for (int d = 0; d < 8; ++d) {
        uint32_t* slot = counts[d];
        if (slot[(from[0].key >> (8 * d)) & 0xffu] == n) continue;
        uint32_t sum = 0;
        for (uint32_t& c : counts[d]) sum += std::exchange(c, sum);
        for (size_t i = 0; i < n; ++i) to[slot[(from[i].key >> (8 * d)) & 0xffu]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data()) std::copy(from, from + n, items.data());
}
} // namespace

void WorldState::CollectPairs() {
    currentPairs.clear();
    pairOrder.clear();
    // No callback runs in here, so what is pending destruction stays as it is.
    const bool anyDoomed = World::PendingDestroyCount() != 0;
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // Manifolds keep points slightly apart too; only touching counts.
        int touching = -1;
        for (int j = 0; j < points && touching < 0; ++j)
            if (Touching(m->getContactPoint(j))) touching = j;
        int index0 = 0, index1 = 0;
        if (touching >= 0) {
            index0 = m->getContactPoint(touching).m_index0;
            index1 = m->getContactPoint(touching).m_index1;
        }
        // Bullet keeps a manifold's points while they stay within reach along their normal;
        // with no contact response to push the shapes apart, a point made on the way into
        // a volume only grows deeper and would outlive the overlap. A trigger pair's points
        // are therefore dropped once read, and the next step makes them afresh. (Whether a
        // pair is a trigger one holds for the manifold's life: the flag is set only while
        // the collider is out of the world, and no contacts are made between steps.)
        if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()) m->clearManifold();
        if (touching < 0) continue;
        ColliderRecord* a = ColliderOf(m->getBody0(), index0);
        ColliderRecord* b = ColliderOf(m->getBody1(), index1);
        if (!a || !b || a == b || !a->component || !b->component) continue;
        if (anyDoomed && (Doomed(a->component->gameObject()) || Doomed(b->component->gameObject()))) continue;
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
        pairOrder.push_back({e.key, static_cast<uint32_t>(currentPairs.size())});
        currentPairs.push_back(e);
    }
    // The entries stay where they are; only their small order records move. A collider
    // pair can show in several manifolds: the first one stands for it.
    SortByKey(pairOrder, pairScratch);
    pairOrder.erase(std::unique(pairOrder.begin(), pairOrder.end(),
                                [](const PairOrder& x, const PairOrder& y) { return x.key == y.key; }),
                    pairOrder.end());

    auto emit = [&](EventKind kind, const PairEntry& e) {
        PhysicsEvent& ev = events.emplace_back();
        ev.kind = kind;
        ev.a = e.a;
        ev.b = e.b;
        ev.serialA = e.serialA;
        ev.serialB = e.serialB;
        if (kind == EventKind::CollisionEnter || kind == EventKind::CollisionStay) {
            // Bullet's normal points from body 1 to body 0.
            float towardsA = e.aIsBody0 ? 1.0f : -1.0f;
            for (int j = 0; j < e.manifold->getNumContacts() && ev.contactCount < 4; ++j) {
                const btManifoldPoint& cp = e.manifold->getContactPoint(j);
                if (!Touching(cp)) continue;
                ContactPoint& out = ev.contacts[static_cast<size_t>(ev.contactCount++)];
                out.point = FromBt((cp.m_positionWorldOnA + cp.m_positionWorldOnB) * 0.5f);
                out.normal = FromBt(cp.m_normalWorldOnB) * towardsA;
                out.separation = cp.getDistance();
            }
            ev.relativeVelocity = VelocityOf(*e.b) - VelocityOf(*e.a);
        }
    };
    auto exitIfAlive = [&](const PairEntry& e) {
        if (e.trigger && Alive(e.a, e.serialA) && Alive(e.b, e.serialB)) emit(EventKind::TriggerExit, e);
    };

    size_t i = 0, j = 0;
    const size_t now = pairOrder.size(), before = previousPairs.size();
    while (i < now || j < before) {
        if (j == before || (i < now && pairOrder[i].key < previousPairs[j].key)) {
            const PairEntry& e = currentPairs[pairOrder[i++].index];
            emit(e.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, e);
        } else if (i == now || previousPairs[j].key < pairOrder[i].key) {
            exitIfAlive(previousPairs[j++]);
        } else {
            const PairEntry& e = currentPairs[pairOrder[i++].index];
            const PairEntry& last = previousPairs[j++];
            if (e.trigger == last.trigger) {
                emit(e.trigger ? EventKind::TriggerStay : EventKind::CollisionStay, e);
            } else {
                // A collider turned into a trigger or back: the old overlap ends, a new one begins.
                exitIfAlive(last);
                emit(e.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, e);
            }
        }
    }
    previousPairs.clear();
    for (const PairOrder& o : pairOrder) previousPairs.push_back(currentPairs[o.index]);
}

namespace {
constexpr unsigned kPhysicsHooks =
    kHookCollisionEnter | kHookCollisionStay | kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit;

// The objects whose components hear a collider: its own, then its body's.
std::array<GameObject*, 2> TargetsOf(const ColliderRecord& r) {
    std::array<GameObject*, 2> targets = {&r.component->gameObject(), r.body ? &r.body->component->gameObject() : nullptr};
    if (targets[1] == targets[0]) targets[1] = nullptr;
    return targets;
}

// Notes down, in delivery order, the components that may hear the collider. Whether
// each is active, enabled and not destroyed holds too while the tree stays unchanged.
void FindListeners(ColliderRecord& r) {
    r.listenersVersion = GameObject::TreeVersion();
    r.listenersSerial = r.serial;
    r.listenersBody = r.body;
    r.listenersBodySerial = r.body ? r.body->serial : 0;
    r.listenerCount = 0;
    const std::array<GameObject*, 2> targets = TargetsOf(r);
    for (uint32_t t = 0; t < targets.size(); ++t) {
        if (!targets[t]) continue;
        const auto& components = targets[t]->Components();
        for (uint32_t k = 0; k < components.size(); ++k) {
            const Component& c = *components[k];
            const unsigned hooks = PhysicsNotifier::Hooks(c) & kPhysicsHooks;
            if (!hooks || c.IsDestroyed() || !c.isActiveAndEnabled()) continue;
            if (r.listenerCount == static_cast<int>(r.listeners.size())) {
                r.listenerCount = -1;
                return;
            }
            r.listeners[static_cast<size_t>(r.listenerCount++)] = {components[k].get(), hooks, t, k};
        }
    }
}

bool ListenersFresh(const ColliderRecord& r) {
    return r.listenersVersion == GameObject::TreeVersion() && r.listenersSerial == r.serial && r.listenersBody == r.body &&
           r.listenersBodySerial == (r.body ? r.body->serial : 0);
}

// Calls each component of the collider's object, then each of its body's object, that
// overrides the event's hook. Stops as soon as either collider drops out (a callback
// deactivated it, say), so no call sees a stale collider.
template <class Call>
void Notify(ColliderRecord* self, uint32_t selfSerial, ColliderRecord* other, uint32_t otherSerial, unsigned hook,
            const Call& call) {
    auto alive = [&] { return Alive(self, selfSerial) && Alive(other, otherSerial); };
    // Walks the objects from component `from` of target `first` on.
    auto walk = [&](uint32_t first, uint32_t from) {
        const std::array<GameObject*, 2> targets = TargetsOf(*self);
        for (uint32_t t = first; t < targets.size(); ++t, from = 0) {
            if (!targets[t]) continue;
            // Index loop: a callback may add components.
            for (size_t k = from; k < targets[t]->Components().size(); ++k) {
                Component* c = targets[t]->Components()[k].get();
                if (!(PhysicsNotifier::Hooks(*c) & hook) || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
                call(*c);
                if (!alive()) return;
            }
        }
    };
    if (!ListenersFresh(*self)) FindListeners(*self);
    if (self->listenerCount < 0) {
        walk(0, 0);
        return;
    }
    const uint64_t version = self->listenersVersion;
    for (int i = 0; i < self->listenerCount; ++i) {
        const ColliderRecord::Listener l = self->listeners[static_cast<size_t>(i)];
        if (!(l.hooks & hook)) continue;
        call(*l.component);
        if (!alive()) return;
        // The callback changed the objects (added a component, say): on from here as they are now.
        if (GameObject::TreeVersion() != version) {
            walk(l.target, l.index + 1);
            return;
        }
    }
}

// One side of an event.
void Deliver(const PhysicsEvent& e, bool fromA) {
    ColliderRecord* self = fromA ? e.a : e.b;
    ColliderRecord* other = fromA ? e.b : e.a;
    const uint32_t selfSerial = fromA ? e.serialA : e.serialB;
    const uint32_t otherSerial = fromA ? e.serialB : e.serialA;
    if (!Alive(self, selfSerial) || !Alive(other, otherSerial)) return;
    auto notify = [&](unsigned hook, const auto& call) { Notify(self, selfSerial, other, otherSerial, hook, call); };

    switch (e.kind) {
    case EventKind::CollisionEnter:
    case EventKind::CollisionStay: {
        Collision collision;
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
        if (e.kind == EventKind::CollisionEnter)
            notify(kHookCollisionEnter, [&](Component& c) { PhysicsNotifier::CollisionEnter(c, collision); });
        else
            notify(kHookCollisionStay, [&](Component& c) { PhysicsNotifier::CollisionStay(c, collision); });
        break;
    }
    case EventKind::TriggerEnter:
        notify(kHookTriggerEnter, [&](Component& c) { PhysicsNotifier::TriggerEnter(c, *other->component); });
        break;
    case EventKind::TriggerStay:
        notify(kHookTriggerStay, [&](Component& c) { PhysicsNotifier::TriggerStay(c, *other->component); });
        break;
    case EventKind::TriggerExit:
        notify(kHookTriggerExit, [&](Component& c) { PhysicsNotifier::TriggerExit(c, *other->component); });
        break;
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
