/*
 * Slides an element between an offset point and its resting place: Init measures both ends, Begin
 * orders them for the run, and UpdateAnimation moves the element along the curve.
 */
#include "game/ui/UISlideAnimation.h"

#include "engine/core/Log.h"

namespace sb {

SB_REGISTER(UISlideAnimation, UIAnimation)
void UISlideAnimation::Bind(ClassBinder<UISlideAnimation>& b) { b.Field<&UISlideAnimation::slideData>("slideData"); }

bool UISlideAnimation::FindPlacement() {
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
    return static_cast<bool>(rectTransform);
}

void UISlideAnimation::Init() {
    UIAnimation::Init();
    if (!FindPlacement()) {
        Log::Error("UISlideAnimation on \"" + gameObject().name + "\": no RectTransform to slide");
        return;
    }
    // Measured here, before any run moves the element; measuring again after OnDisable has parked
    // it at limits.from would shift both ends by the offset.
    limits = slideData.GetLimitsBasedOnSide(*rectTransform);
}

void UISlideAnimation::Begin(bool in) {
    FindPlacement();
    UIAnimation::Begin(in);
    limitsToUse = in ? limits : limits.Reversed();
}

void UISlideAnimation::UpdateAnimation(float ratio) {
    RectTransform* rect = rectTransform.Get();
    if (!rect) return;
    const float c = curveToUse->Evaluate(ratio);
    rect->SetAnchoredPosition(limitsToUse.from + (limitsToUse.to - limitsToUse.from) * c);
}

void UISlideAnimation::OnDisable() {
    // Until Init has run, limits holds no measured ends, so the element is left where it is.
    if (RectTransform* rect = rectTransform.Get(); rect && initialized) rect->SetAnchoredPosition(limits.from);
}

} // namespace sb
