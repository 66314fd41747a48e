/*
 * Scales the element between two sizes, which Begin orders for the run's direction.
 */
#include "game/ui/UIScaleAnimation.h"

#include "engine/scene/Transform.h"

namespace sb {

SB_REGISTER(UIScaleAnimation, UIAnimation)
void UIScaleAnimation::Bind(ClassBinder<UIScaleAnimation>& b) {
    b.Field<&UIScaleAnimation::limits>("limits", "Local scale out (from) and in (to)");
}

void UIScaleAnimation::Begin(bool in) {
    UIAnimation::Begin(in);
    limitsToUse = in ? limits : limits.Reversed();
}

void UIScaleAnimation::UpdateAnimation(float ratio) {
    const float c = curveToUse->Evaluate(ratio);
    // With ends 0 and 1, a curve value of 1.1 gives scale 1.1, so a curve can overshoot.
    transform().SetLocalScale(limitsToUse.from + (limitsToUse.to - limitsToUse.from) * c);
}

void UIScaleAnimation::Stop() {
    UIAnimation::Stop();
    transform().SetLocalScale(limits.from);
}

// Unlike Stop, which leaves limits.from, disabling leaves the in-end.
void UIScaleAnimation::OnDisable() { transform().SetLocalScale(limits.to); }

} // namespace sb
