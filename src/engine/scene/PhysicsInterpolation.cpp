#include "engine/scene/PhysicsInterpolation.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/EnabledList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sb {
namespace {
// The enabled ones, kept parents first while drawing.
std::vector<PhysicsInterpolation*>& Registry() {
    static std::vector<PhysicsInterpolation*> all = [] {
        std::vector<PhysicsInterpolation*> v;
        v.reserve(64);
        return v;
    }();
    return all;
}

int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

float Alpha() {
    if (!(Time::fixedDeltaTime > 0)) return 1.0f;
    return Clamp01(static_cast<float>((Time::time - Time::fixedTime) / Time::fixedDeltaTime));
}
} // namespace

SB_REGISTER(PhysicsInterpolation, Component)
void PhysicsInterpolation::Bind(ClassBinder<PhysicsInterpolation>&) {}

void PhysicsInterpolation::OnEnable() {
    recorded = stepStarted = applied = false;
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}

void PhysicsInterpolation::OnDisable() { std::erase(Registry(), this); }

void PhysicsInterpolation::BeginFixedStep() {
    for (PhysicsInterpolation* p : Registry()) {
        const Transform& t = p->transform();
        p->startPosition = t.position();
        p->startRotation = t.rotation();
        p->stepStarted = true;
    }
}

void PhysicsInterpolation::EndFixedStep() {
    for (PhysicsInterpolation* p : Registry()) {
        const Transform& t = p->transform();
        p->currentPosition = t.position();
        p->currentRotation = t.rotation();
        // Enabled during the step: no pose before it, so nothing to blend from yet.
        p->previousPosition = p->stepStarted ? p->startPosition : p->currentPosition;
        p->previousRotation = p->stepStarted ? p->startRotation : p->currentRotation;
        p->recorded = true;
        p->stepStarted = false;
    }
}

void PhysicsInterpolation::Blend(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    const Vec3 now = t.position();
    const Quat nowRotation = t.rotation();
    position = now;
    rotation = nowRotation;
    if (!recorded || !enabled) return;
    const float a = Alpha();
    const Vec3 blended = Lerp(previousPosition, currentPosition, a);
    // Moved since the step: keep that move and draw only the step's lag behind it.
    position = now == currentPosition ? blended : now + (blended - currentPosition);
    const Quat turned = glm::slerp(previousRotation, currentRotation, a);
    rotation = nowRotation == currentRotation ? turned : glm::normalize(turned * glm::inverse(currentRotation) * nowRotation);
}

Vec3 PhysicsInterpolation::DrawnPosition() const {
    Vec3 p;
    Quat q;
    Blend(p, q);
    return p;
}

Quat PhysicsInterpolation::DrawnRotation() const {
    Vec3 p;
    Quat q;
    Blend(p, q);
    return q;
}

void PhysicsInterpolation::ApplyDrawPoses() {
    if (!enabled) return;
    std::vector<PhysicsInterpolation*>& items = Registry();
    // Every drawn pose is worked out before any is put in place: a child's pose must
    // not see its parent already moved. Then parents first, so a child lands where it
    // was worked out to be.
    for (PhysicsInterpolation* p : items) p->depth = DepthOf(p->transform());
    InsertionSortBy(items, [](const PhysicsInterpolation* p) { return p->depth; });
    for (PhysicsInterpolation* p : items) p->Blend(p->drawPosition, p->drawRotation);
    for (PhysicsInterpolation* p : items) {
        if (!p->recorded) continue;
        Transform& t = p->transform();
        p->savedLocalPosition = t.localPosition();
        p->savedLocalRotation = t.localRotation();
        p->applied = true;
        t.SetPosition(p->drawPosition);
        t.SetRotation(p->drawRotation);
    }
}

void PhysicsInterpolation::RestorePhysicsPoses() {
    for (PhysicsInterpolation* p : Registry()) {
        if (!p->applied) continue;
        Transform& t = p->transform();
        t.SetLocalPosition(p->savedLocalPosition);
        t.SetLocalRotation(p->savedLocalRotation);
        p->applied = false;
    }
}

} // namespace sb
