#pragma once
#include "game/ui/Limits.h"
#include "game/ui/UIAnimation.h"

namespace sb {

// Turns the element's world rotation from limits.From to limits.To (in) or back
// (out), along the curve without clamping.
class UIRotationAnimation : public UIAnimation {
    SB_CLASS(UIRotationAnimation)
public:
    QuaternionLimits limits;
    QuaternionLimits limitsToUse;

    // Ends the run and puts the element back at limits.From.
    void Stop() override;
    void UpdateAnimation(float ratio) override;

protected:
    void Begin(bool in) override;
};

} // namespace sb
