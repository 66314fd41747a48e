#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"

namespace sb {

class Bullet;

// A falling pole: kinematic until the blade enters its capsule trigger volume
// (or the generator releases it), then pushed over once and left to physics.
// While the carrier is in its grace period the pole sits on "Default", so its
// contacts do not count; otherwise on "Obstacle".
class TriggerableObstacle : public Component {
    SB_CLASS(TriggerableObstacle)
public:
    std::string LayerToDetect = "Shuriken";
    // Local centre given to the capsule trigger at the third frame end of the pole's life.
    Vec3 TriggerPos{-40.83f, 10.5f, -159.66f};
    Ref<Bullet> bullet; // set by the generator when it places the pole

    // Makes the body dynamic and pushes it (−20000, −10000, 0) for one physics step; again on every call.
    void TriggerPole();

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine RepositionTriggerDelay();

    Ref<Rigidbody> rb;
};

} // namespace sb
