#pragma once
#include <vector>

#include "engine/core/Curve.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "game/generation/TweenMove.h"
#include "game/generation/TweenRotate.h"

namespace sb {

// A row of bonus objects that runs ahead of the carrier while a collider stays
// in the group's trigger volume: the push speed grows by (3 − children/10) × 50
// units per second each second, never faster than a third of the carrier's
// speed, and restarts from 0 whenever a collider leaves.
class BonusTargetGroup : public Component {
    SB_CLASS(BonusTargetGroup)
public:
    Curve snakeAnimCurve; // carried
    Ref<TweenMove> tweenMove;     // carried
    Ref<TweenRotate> tweenRotate; // carried
    float slowMoDragMulti = 2; // carried
    std::vector<Ref<Transform>> bonusFruits; // the direct children at the first run
    std::vector<float> origLocalPosX;        // carried
    float fruitMoveSpeed = 0;                // current push speed, units per second
    bool isTransitioning = false;

    // Eases body's drag from `from` towards `to` over `time` seconds of scaled
    // time, a step each frame end; a second call while one runs ends at once.
    Routine SlowMoTransition(float time, Ref<Rigidbody> body, float from, float to);

protected:
    void Start() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

} // namespace sb
