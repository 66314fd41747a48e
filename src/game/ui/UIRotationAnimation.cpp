/*
 * Turns the element between two rotations, which Begin orders for the run's direction.
 */
#include "game/ui/UIRotationAnimation.h"

#include "engine/scene/Transform.h"

namespace sb {

SB_REGISTER(UIRotationAnimation, UIAnimation)
void UIRotationAnimation::Bind(ClassBinder<UIRotationAnimation>& b) {
    b.Field<&UIRotationAnimation::limits>("limits", "Euler angles out (from) and in (to), degrees");
}

void UIRotationAnimation::Begin(bool in) {
    UIAnimation::Begin(in);
    limitsToUse = in ? limits : limits.Reversed();
}

void UIRotationAnimation::UpdateAnimation(float ratio) {
    transform().SetRotation(glm::slerp(limitsToUse.From(), limitsToUse.To(), curveToUse->Evaluate(ratio)));
}

void UIRotationAnimation::Stop() {
    // The run ends first, so no later step overwrites the reset. Using limits, not limitsToUse,
    // gives the same resting rotation after an out-run.
    UIAnimation::Stop();
    transform().SetRotation(limits.From());
}

} // namespace sb
