/*
 * Connects a body component to its Bullet counterpart. Enabling hands the component to the current
 * world's state, where it waits through `entering` until a step or an access brings it in and
 * `record` points at its Bullet body. Velocity accessors and worldCenterOfMass call Enter first,
 * then use the Bullet body if there is a record and held values or the transform if not. Forces
 * never touch Bullet here: they pile up in `linear` and `angular` until the next step.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/reflect/EnumInfo.h"

#include <cmath>
#include <limits>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sb {

using physics_detail::FromBt;
using physics_detail::ToBt;

const EnumInfo& EnumInfoOf(RigidbodyConstraints) {
    // Built once, on the first call, so the returned reference stays valid; the unnamed parameter
    // only selects the overload.
    static const EnumInfo info = [] {
        using C = RigidbodyConstraints;
        EnumInfo i = MakeEnumInfo<C>("RigidbodyConstraints",
                                     {{"None", C::None},
                                      {"FreezePositionX", C::FreezePositionX},
                                      {"FreezePositionY", C::FreezePositionY},
                                      {"FreezePositionZ", C::FreezePositionZ},
                                      {"FreezeRotationX", C::FreezeRotationX},
                                      {"FreezeRotationY", C::FreezeRotationY},
                                      {"FreezeRotationZ", C::FreezeRotationZ},
                                      {"FreezePosition", C::FreezePosition},
                                      {"FreezeRotation", C::FreezeRotation},
                                      {"FreezeAll", C::FreezeAll}});
        // Values may be combinations: FreezePosition, 14, is 2 | 4 | 8.
        i.flags = true;
        return i;
    }();
    return info;
}

const EnumInfo& EnumInfoOf(ForceMode) {
    static const EnumInfo info = MakeEnumInfo<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                                                       {"Impulse", ForceMode::Impulse},
                                                                       {"VelocityChange", ForceMode::VelocityChange},
                                                                       {"Acceleration", ForceMode::Acceleration}});
    return info;
}

SB_REGISTER(Rigidbody, Component)
void Rigidbody::Bind(ClassBinder<Rigidbody>& b) {
    // The fields are floats, so the open-ended ranges stop at the largest float.
    constexpr double kMax = std::numeric_limits<float>::max();
    b.Field<&Rigidbody::mass>("mass")
        .Range(1e-7, 1e9)
        .Field<&Rigidbody::drag>("drag")
        .Range(0, kMax)
        .Field<&Rigidbody::angularDrag>("angularDrag")
        .Range(0, kMax)
        .Field<&Rigidbody::useGravity>("useGravity")
        .Field<&Rigidbody::isKinematic>("isKinematic")
        .Field<&Rigidbody::constraints>("constraints", "flags: 2/4/8 freeze position x/y/z, 16/32/64 freeze rotation x/y/z");
}

// Each mode keeps its own sum because mass and dt enter differently at the step: with mass 2 and
// dt 0.02, a Force of 10 adds 0.1 to the velocity, an Impulse of 10 adds 5. A value outside the
// four modes adds nothing.
void Rigidbody::Pending::Add(Vec3 v, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        force += v;
        break;
    case ForceMode::Acceleration:
        acceleration += v;
        break;
    case ForceMode::Impulse:
        impulse += v;
        break;
    case ForceMode::VelocityChange:
        velocityChange += v;
        break;
    }
}

// A body still waiting is taken off the world's list rather than entered, so the world keeps no
// pointer to a dead component.
Rigidbody::~Rigidbody() {
    if (entering) entering->Forget(*this);
    if (record) record->world->RemoveBody(*record);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->state->Enter(*this);
}

// Entering first turns a waiting body into one with a record, so a single removal path serves both
// cases.
void Rigidbody::OnDisable() {
    Enter();
    if (record) record->world->RemoveBody(*record);
}

// Const so that getters can call it; the constness covers the pointer, not the world state behind
// it.
void Rigidbody::Enter() const {
    if (entering) entering->EnterPending();
}

void Rigidbody::OnDestroy() { OnDisable(); }

// Forces added since the last step do not show here yet.
Vec3 Rigidbody::velocity() const {
    Enter();
    return record ? FromBt(record->body->getLinearVelocity()) : heldVelocity;
}

void Rigidbody::SetVelocity(Vec3 v) {
    Enter();
    // Frozen axes are masked at the next step, with the constraints of that moment.
    if (record && !record->kinematic) record->body->setLinearVelocity(ToBt(v));
    else heldVelocity = v;
}

Vec3 Rigidbody::angularVelocity() const {
    Enter();
    return record ? FromBt(record->body->getAngularVelocity()) : heldAngularVelocity;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    Enter();
    if (record && !record->kinematic) record->body->setAngularVelocity(ToBt(w));
    else heldAngularVelocity = w;
}

Vec3 Rigidbody::worldCenterOfMass() const {
    Enter();
    return record ? FromBt(record->body->getCenterOfMassPosition()) : transform().position();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) { linear.Add(force, mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) { angular.Add(torque, mode); }

// The lever arm is measured at the time of the call: a force of (0, 10, 0) applied 2 along x from
// the centre of mass adds a torque of (0, 0, 20).
void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    linear.Add(force, mode);
    angular.Add(glm::cross(position - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vec3 position, float explosionRadius, ForceMode mode) {
    // Must come before the record test below, since this call brings a waiting body into the
    // world.
    Vec3 p = worldCenterOfMass();
    btVector3 nearest;
    if (record && record->world->NearestPointOnBody(*record, ToBt(position), nearest)) p = FromBt(nearest);
    Vec3 away = p - position;
    float distance = glm::length(away);
    if (explosionRadius > 0.0f && distance > explosionRadius) return;
    // Also keeps the division by distance below from dividing by zero; the negated test catches
    // NaN too.
    if (!(distance > 0.0f)) return; // no direction to push along
    // Linear fade: the full force at the centre, nothing at the radius.
    float f = explosionRadius > 0.0f ? explosionForce * (1.0f - distance / explosionRadius) : explosionForce;
    // With force 100, radius 10 and p 4 away, f is 60 along the unit vector away / distance. If p
    // is the centre of mass, the arm is zero and the push adds no torque.
    AddForceAtPosition(away / distance * f, p, mode);
}

} // namespace sb
