#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/flow/EventPayload.h"

namespace sb {

class Bullet;

// Jolts the camera: every frame for `duration` seconds of real time its local
// position is a random point within `intensity` of where it rests.
class CameraShake : public Component {
    SB_CLASS(CameraShake)
public:
    bool isShaking = false;
    float duration = 0;  // seconds of real time
    float intensity = 0; // world units
    Ref<Bullet> bullet; // the carrier whose lives are read

    // The cached instance, or the first active one in the scene.
    static CameraShake* Instance();

    void Shake();
    void Shake(float newDuration, float newIntensity);
    // duration ← element 1, intensity ← element 2 (floats); starts no shake.
    void UpdateValues(const EventPayload& data);

    Vec3 OriginalPosition() const { return originalPosition; }

protected:
    void Awake() override;

private:
    Routine ShakeOverTime(float shakeDuration, float shakeIntensity);

    Vec3 originalPosition{0.0f};
    static inline Ref<CameraShake> instance;
};

} // namespace sb
