#include "game/ui/SpeedParticleEffects.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace sb {

SB_REGISTER(SpeedParticleEffects, Component)
void SpeedParticleEffects::Bind(ClassBinder<SpeedParticleEffects>& b) {
    b.Field<&SpeedParticleEffects::referenceColor>("referenceColor", "Active: dense stream in this label's colour")
        .Field<&SpeedParticleEffects::bullet>("bullet").Required();
}

void SpeedParticleEffects::Start() {
    particleSystem = GetComponent<ParticleSystem>();
    if (!particleSystem) Log::Error("SpeedParticleEffects on \"" + gameObject().name + "\": no ParticleSystem");
}

void SpeedParticleEffects::Update() {
    ParticleSystem* ps = particleSystem.Get();
    const Bullet* carrier = bullet.Get();
    if (!ps || !carrier) {
        if (!reportedMissing && ps) Log::Error("SpeedParticleEffects: bullet missing");
        reportedMissing = true;
        return;
    }
    // Nothing puts the lifetime back once the drag falls again.
    if (const Rigidbody* body = carrier->rb.Get(); body && body->drag > kRaisedDrag) ps->startLifetime = kShortLifetime;
    const Text* reference = referenceColor.Get();
    if (reference && reference->gameObject().activeSelf()) {
        ps->startColor = reference->color;
        ps->emissionRate = kDenseRate;
    } else {
        ps->startColor = Rgba{1, 1, 1, 1};
        ps->emissionRate = kSparseRate;
    }
}

void SpeedParticleEffects::FixedUpdate() {
    const Bullet* carrier = bullet.Get();
    if (!carrier) return;
    // Fixed moves per tick, not scaled by time: the emitter may overshoot its stops by less than one move.
    // The moves are along the emitter's own z axis (local space); the stops test its z in the parent.
    Transform& t = transform();
    const float z = t.localPosition().z;
    if (carrier->tapDuration > 0) {
        if (z < kFrontZ) t.SetLocalPosition(t.localPosition() + (t.localRotation() * Vec3(0, 0, kClimbStep)));
    } else if (z > kBackZ) {
        t.SetLocalPosition(t.localPosition() + (t.localRotation() * Vec3(0, 0, -kFallStep)));
    }
}

void SpeedParticleEffects::OnTriggerStay(Collider&) { Log::Info("budots"); }

} // namespace sb
