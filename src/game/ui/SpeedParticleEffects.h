#pragma once
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "game/projectile/Bullet.h"

namespace sb {

// Speed lines on the carrier: the emitter moves forward while the screen is
// held and back on release, streams dense and tinted while referenceColor's
// object is active (sparse and white otherwise), and its particles live
// shorter once the carrier's drag has been raised.
class SpeedParticleEffects : public Component {
    SB_CLASS(SpeedParticleEffects)
public:
    static constexpr float kRaisedDrag = 10;       // above this the carrier is in a slowed transition
    static constexpr float kShortLifetime = 1.8f;  // seconds
    static constexpr float kDenseRate = 2000;      // particles per second
    static constexpr float kSparseRate = 500;
    static constexpr float kFrontZ = 30, kBackZ = -18; // local z the emitter climbs to and falls back to
    static constexpr float kClimbStep = 1, kFallStep = 2; // per physics tick

    Ref<Text> referenceColor; // its object's own active flag picks the dense stream; its colour tints it
    Ref<Bullet> bullet;
    Ref<ParticleSystem> particleSystem; // the emitter on the same object, cached at first run

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;

private:
    bool reportedMissing = false;
};

} // namespace sb
