/*
 * Drives a canvas group's opacity from the base class's timed ratio: Begin fixes the run's two
 * ends, then each UpdateAnimation blends between them along the chosen curve.
 */
#include "game/ui/UIFadeAnimation.h"

#include "engine/core/Log.h"

namespace sb {

SB_REGISTER(UIFadeAnimation, UIAnimation)
void UIFadeAnimation::Bind(ClassBinder<UIFadeAnimation>& b) {
    b.Field<&UIFadeAnimation::canvasGroup>("canvasGroup", "Empty: the canvas group on the same object")
        .Field<&UIFadeAnimation::limits>("limits", "Opacity out (from) and in (to)")
        .Operation("ToggleInteractivity", &UIFadeAnimation::ToggleInteractivity);
}

void UIFadeAnimation::Init() {
    UIAnimation::Init();
    // An authored group wins; the lookup only fills an empty reference.
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup) Log::Error("UIFadeAnimation on \"" + gameObject().name + "\": no CanvasGroup to fade");
}

void UIFadeAnimation::Begin(bool in) {
    UIAnimation::Begin(in);
    // An out-run swaps the ends, so limits of 0 and 1 become 1 and 0 and UpdateAnimation needs no
    // direction.
    limitsToUse = in ? limits : FloatLimit{{limits.to, limits.from}};
}

void UIFadeAnimation::UpdateAnimation(float ratio) {
    if (CanvasGroup* g = canvasGroup.Get()) g->SetAlpha(Lerp(limitsToUse.from, limitsToUse.to, curveToUse->Evaluate(ratio)));
}

void UIFadeAnimation::ToggleInteractivity(bool state) {
    CanvasGroup* g = canvasGroup.Get();
    if (!g) return;
    g->SetInteractable(state);
    g->SetBlocksRaycasts(state);
}

} // namespace sb
