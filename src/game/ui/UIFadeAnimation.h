#pragma once
#include "engine/ui/CanvasGroup.h"
#include "game/ui/Limits.h"
#include "game/ui/UIAnimation.h"

namespace sb {

// Fades a canvas group's opacity between limits.from (out) and limits.to (in).
// The only animation whose blend is clamped to its ends.
class UIFadeAnimation : public UIAnimation {
    SB_CLASS(UIFadeAnimation)
public:
    Ref<CanvasGroup> canvasGroup; // empty: the one on the same object
    FloatLimit limits;
    FloatLimit limitsToUse; // start and end opacity of the run in progress

    // The group's interactable flag and its flag for catching touches.
    void ToggleInteractivity(bool state);

    void Init() override;
    void UpdateAnimation(float ratio) override;

protected:
    void Begin(bool in) override;
};

} // namespace sb
