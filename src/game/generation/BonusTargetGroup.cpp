/*
 * Pushes the whole object tree that holds the group forward while a collider stays in its trigger.
 * OnTriggerStay builds up fruitMoveSpeed and OnTriggerExit sets it back to 0, so the two share
 * that field. SlowMoTransition is independent of the push and eases a body's drag over time.
 */
#include "game/generation/BonusTargetGroup.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/util/OptimizedFunc.h"

namespace sb {

SB_REGISTER(BonusTargetGroup, Component)
void BonusTargetGroup::Bind(ClassBinder<BonusTargetGroup>& b) {
    b.Field<&BonusTargetGroup::snakeAnimCurve>("snakeAnimCurve")
        .Field<&BonusTargetGroup::tweenMove>("tweenMove")
        .Field<&BonusTargetGroup::tweenRotate>("tweenRotate")
        .Field<&BonusTargetGroup::slowMoDragMulti>("slowMoDragMulti")
        .Field<&BonusTargetGroup::fruitMoveSpeed>("fruitMoveSpeed");
}

void BonusTargetGroup::Start() {
    bonusFruits.clear();
    for (Transform* child : transform().children()) bonusFruits.emplace_back(child);
}

void BonusTargetGroup::OnTriggerStay(Collider& other) {
    // Reported once per physics step, so deltaTime is the step length here.
    const float t = Time::deltaTime;
    const int c = transform().childCount();
    // The division is between integers: 9 children give a factor of 3, so the speed gains 150
    // units per second each second, while 25 children give 1, so it gains 50.
    fruitMoveSpeed += t * (static_cast<float>(3 - c / 10) * 50.0f);
    Transform* parent = other.transform().parent();
    Rigidbody* body = parent ? parent->GetComponent<Rigidbody>() : nullptr;
    // By now fruitMoveSpeed has already grown, even when the collider has no parent with a body.
    if (!body) return;
    const Vec3 v = body->velocity();
    const float speed = OptimizedFunc::Distance(v, Vec3(0.0f));
    // Every group under the same top object moves together.
    Transform* top = transform().root();
    top->Translate(top->forward() * (std::min(speed / 3.0f, fruitMoveSpeed) * t));
}

void BonusTargetGroup::OnTriggerExit(Collider&) { fruitMoveSpeed = 0; }

Routine BonusTargetGroup::SlowMoTransition(float time, Ref<Rigidbody> body, float from, float to) {
    if (isTransitioning) co_return;
    isTransitioning = true;
    float elapsed = 0;
    while (elapsed < time) {
        if (body) body->drag = from + (to - from) * elapsed / time;
        elapsed += Time::deltaTime;
        co_await WaitEndOfFrame{};
    }
    isTransitioning = false;
}

} // namespace sb
