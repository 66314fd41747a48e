/*
 * Places the transform at a random offset from its rest position each frame, then puts it back
 * when the time is up. Shake stores its length and radius in the fields, so a later plain Shake()
 * repeats them, and UpdateValues loads them for the next one. A running routine works on its own
 * copies, which keeps later field changes out of it.
 */
#include "game/projectile/CameraShake.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "game/projectile/Bullet.h"

namespace sb {

SB_REGISTER(CameraShake, Component)
void CameraShake::Bind(ClassBinder<CameraShake>& b) {
    b.Field<&CameraShake::duration>("duration", "Length of the next or current shake, in seconds of real time")
        .Field<&CameraShake::intensity>("intensity", "Radius of the random offset")
        .Field<&CameraShake::bullet>("bullet").Required()
        .Field<&CameraShake::isShaking>("isShaking")
        .ReadOnly()
        .Operation("Shake", static_cast<void (CameraShake::*)()>(&CameraShake::Shake))
        .Operation("UpdateValues", &CameraShake::UpdateValues);
}

CameraShake* CameraShake::Instance() {
    if (!instance) instance = FindObjectOfType<CameraShake>();
    return instance.Get();
}

// Taken once: shakes centre on this point and return to it, whatever local position the transform
// has when they start.
void CameraShake::Awake() { originalPosition = transform().localPosition(); }

void CameraShake::Shake() { Shake(duration, intensity); }

void CameraShake::Shake(float newDuration, float newIntensity) {
    duration = newDuration;
    intensity = newIntensity;
    isShaking = true;
    StartRoutine(ShakeOverTime(duration, intensity));
}

void CameraShake::UpdateValues(const EventPayload& data) {
    auto d = data.ReadFloat(1, "CameraShake.UpdateValues");
    auto i = data.ReadFloat(2, "CameraShake.UpdateValues");
    // A payload that does not fit changes nothing.
    if (!d || !i) return;
    duration = *d;
    intensity = *i;
}

Routine CameraShake::ShakeOverTime(float shakeDuration, float shakeIntensity) {
    float elapsed = 0;
    for (;;) {
        // Tested before each jolt: a length of 0.5 with frames of 0.2 jolts at 0, 0.2 and 0.4,
        // then restores at 0.6.
        if (elapsed > shakeDuration) {
            transform().SetLocalPosition(originalPosition);
            isShaking = false;
            co_return;
        }
        if (!bullet) {
            Log::Error("CameraShake missing Bullet");
            co_return;
        }
        // No rig to shake within, or the last life is gone: stop where we are.
        if (!transform().parent() || bullet->projectileLife < 1) co_return;
        elapsed += Time::unscaledDeltaTime;
        // Offset from the rest position and not from the current one, so jolts do not add up to a
        // drift.
        transform().SetLocalPosition(originalPosition + Random::InsideUnitSphere() * shakeIntensity);
        co_await WaitNextFrame{};
    }
}

} // namespace sb
