/*
 * Ties a collider's life to the physics world and computes its scaled shape and world box.
 * Enabling hands the collider to the current world's state, where it waits until pending colliders
 * are entered; from then on its record stands for it, and field changes mark that record.
 * Disabling takes the record out again.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sb {

SB_REGISTER(Collider, Component)
void Collider::Bind(ClassBinder<Collider>& b) { b.Field<&Collider::trigger>("isTrigger"); }

void Collider::FieldsChanged() {
    if (record) record->world->MarkChanged(*record);
}

ColliderShape ColliderShape::Scaled(Vec3 s) const {
    ColliderShape out = *this;
    Vec3 a = glm::abs(s);
    switch (kind) {
    case Kind::Box:
        out.halfExtents = glm::abs(halfExtents) * a;
        break;
    case Kind::Sphere:
        // Scale (1, -3, 2) turns a radius of 0.5 into 1.5.
        out.radius = std::max(0.0f, radius) * std::max({a.x, a.y, a.z});
        break;
    case Kind::Capsule: {
        int ax = std::clamp(axis, 0, 2);
        out.axis = ax;
        // The two axes across the capsule: for axis 1 these are 2 and 0, so z and x.
        out.radius = std::max(0.0f, radius) * std::max(a[(ax + 1) % 3], a[(ax + 2) % 3]);
        out.height = std::max(0.0f, height) * a[ax];
        break;
    }
    case Kind::ConvexHull:
        // Keeps the sign of the scale, unlike the other kinds, so a negative scale mirrors the
        // hull.
        out.scale = scale * s;
        break;
    }
    return out;
}

// Height 2 with radius 0.5 gives 0.5; height 0.8 would give -0.1 and becomes 0, a sphere.
float ColliderShape::HalfHeight() const { return std::max(0.0f, height * 0.5f - radius); }

Collider::~Collider() {
    if (entering) entering->Forget(*this);
    if (record) record->world->RemoveCollider(*record);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->state->Enter(*this);
}

void Collider::OnDisable() {
    // Comes before the record test, because entering may give this collider the record that has to
    // be removed.
    if (entering) entering->EnterPending();
    if (record) record->world->RemoveCollider(*record);
}

void Collider::OnDestroy() { OnDisable(); }

Rigidbody* Collider::attachedRigidbody() const {
    // A body enabled since the last step may be about to take this collider.
    if (entering) entering->EnterPending();
    else if (record) record->world->EnterPending();
    if (record) return record->body ? record->body->component : nullptr;
    // Without a record, as when disabled, the answer comes from the object hierarchy instead.
    return gameObject().GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    if (!isActiveAndEnabled()) return Bounds{};
    const Transform& t = transform();
    ColliderShape s = Shape().Scaled(t.lossyScale());
    Vec3 c = t.TransformPoint(s.center);
    glm::mat3 r = glm::mat3_cast(t.rotation());
    Bounds b;
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        // Extents of a rotated box: |R| times the half extents.
        Vec3 e(0.0f);
        // A cube of half extents 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along
        // x.
        for (int col = 0; col < 3; ++col) e += glm::abs(r[col]) * s.halfExtents[col];
        b.center = c;
        b.size = e * 2.0f;
        break;
    }
    case ColliderShape::Kind::Sphere:
        b.center = c;
        b.size = Vec3(2.0f * s.radius);
        break;
    case ColliderShape::Kind::Capsule: {
        // The reach of the inner segment on each world axis; the radius is added below for the
        // caps.
        Vec3 axis = glm::abs(r[s.axis]) * s.HalfHeight();
        b.center = c;
        b.size = (axis + Vec3(s.radius)) * 2.0f;
        break;
    }
    case ColliderShape::Kind::ConvexHull:
        if (!s.points || s.points->empty()) return Bounds{};
        // Starts the box at a real point, so the default box at the origin is not included. The
        // transform applies the scale, so s.scale is not used.
        b.center = t.TransformPoint((*s.points)[0]);
        for (const Vec3& p : *s.points) b.Encapsulate(t.TransformPoint(p));
        break;
    }
    return b;
}

} // namespace sb
