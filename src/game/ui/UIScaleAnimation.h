#pragma once
#include "game/ui/Limits.h"
#include "game/ui/UIAnimation.h"

namespace sb {

// Scales the element from limits.from to limits.to (in) or back (out), along
// the curve without clamping. While disabled it rests at limits.to.
class UIScaleAnimation : public UIAnimation {
    SB_CLASS(UIScaleAnimation)
public:
    Vec3Limits limits;
    Vec3Limits limitsToUse;

    // Ends the run and puts the element back at limits.from.
    void Stop() override;
    void UpdateAnimation(float ratio) override;

protected:
    void Begin(bool in) override;
    void OnDisable() override;
};

} // namespace sb
