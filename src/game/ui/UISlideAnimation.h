#pragma once
#include "engine/ui/RectTransform.h"
#include "game/ui/Limits.h"
#include "game/ui/SlidePositionHelper.h"
#include "game/ui/UIAnimation.h"

namespace sb {

// Slides the element's anchored position in from one side of its resting place
// (in) and back out there (out), along the curve without clamping. The ends are
// taken from where the element rests at its first enable; while disabled it
// waits off its resting place, at limits.from.
class UISlideAnimation : public UIAnimation {
    SB_CLASS(UISlideAnimation)
public:
    SlidePositionHelper slideData;
    Vec3Limits limits; // computed by Init
    Vec3Limits limitsToUse;
    Ref<RectTransform> rectTransform; // looked up on the same object

    void UpdateLimits(const Vec3Limits& newLimits) { limits = newLimits; }

    void Init() override;
    void UpdateAnimation(float ratio) override;

protected:
    void Begin(bool in) override;
    void OnDisable() override;

private:
    bool FindPlacement();
};

} // namespace sb
