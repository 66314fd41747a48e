#pragma once
#include <cstdint>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "game/ui/UIEvents.h"

namespace sb {

// Timing and callbacks of an interface animation: an optional real-time delay,
// then a finite run of timeLimit seconds or an endless one, on scaled or real
// time, shaped by the in or out curve. On its own it animates nothing and is a
// delayed, timed callback source; the fade, rotation, scale and slide derive
// from it. Operations assume a component that has been enabled once (Init).
class UIAnimation : public Component {
    SB_CLASS(UIAnimation)
public:
    bool animateForever = false; // the ratio grows by speed per second, with no end
    bool animateOnEnable = false; // start an animation at each enable
    bool ignoreTimeScale = false; // step with real time instead of scaled time
    bool startReverse = false;    // the on-enable animation is the out-animation
    float delay = 0;              // real seconds before an animation begins
    float timeLimit = 0.5f;       // seconds a finite animation lasts
    float speed = 1;              // ratio per second of an endless animation
    Curve inCurve = Curve::EaseInOut();
    Curve outCurve = Curve::EaseInOut();
    UIEvents events;

    bool initialized = false;
    // Curve of the run in progress (inCurve or outCurve).
    const Curve* curveToUse = nullptr;

    // Ends the run in progress (it fires no end callback) and starts a new one;
    // on an inactive object, nothing starts.
    virtual void AnimateIn();
    virtual void AnimateOut();
    // Ends the run in progress where it is.
    virtual void Stop();
    virtual void Init();
    // Applies the ratio: elapsed ÷ timeLimit (past 1 on the last step), or elapsed × speed when endless.
    virtual void UpdateAnimation(float ratio) {}

protected:
    void OnEnable() override;
    void OnDisable() override {}

    // Picks the curve of the run about to start; the derived animations also pick their ends here.
    virtual void Begin(bool in);

private:
    Routine AnimateOverTime(const EventCallback* onStart, const EventCallback* onEnd, uint32_t run);
    void StartRun(bool in);

    uint32_t runCount = 0; // tells a run that a callback restarted the animation
};

} // namespace sb
