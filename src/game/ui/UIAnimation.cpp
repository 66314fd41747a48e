#include "game/ui/UIAnimation.h"

#include "engine/core/Time.h"

namespace sb {

SB_REGISTER(UIAnimation, Component)
void UIAnimation::Bind(ClassBinder<UIAnimation>& b) {
    b.Field<&UIAnimation::animateForever>("animateForever", "Run without end; the ratio grows with time times speed")
        .Field<&UIAnimation::animateOnEnable>("animateOnEnable", "Start an animation each time the component is enabled")
        .Field<&UIAnimation::ignoreTimeScale>("ignoreTimeScale", "Step with real time instead of scaled time")
        .Field<&UIAnimation::startReverse>("startReverse", "On enable, play the out-animation")
        .Field<&UIAnimation::delay>("delay", "Real seconds before an animation begins")
        .Field<&UIAnimation::timeLimit>("timeLimit", "Seconds a finite animation lasts")
        .Field<&UIAnimation::speed>("speed", "Ratio per second of an endless animation")
        .Field<&UIAnimation::inCurve>("inCurve")
        .Field<&UIAnimation::outCurve>("outCurve")
        .Field<&UIAnimation::events>("events")
        .Operation("AnimateIn", &UIAnimation::AnimateIn)
        .Operation("AnimateOut", &UIAnimation::AnimateOut)
        .Operation("Stop", &UIAnimation::Stop);
}

void UIAnimation::Init() { initialized = true; }

void UIAnimation::OnEnable() {
    if (!initialized) Init();
    if (!animateOnEnable) return;
    if (startReverse) AnimateOut();
    else AnimateIn();
}

void UIAnimation::Begin(bool in) { curveToUse = in ? &inCurve : &outCurve; }

void UIAnimation::AnimateIn() {
    Begin(true);
    StartRun(true);
}

void UIAnimation::AnimateOut() {
    Begin(false);
    StartRun(false);
}

void UIAnimation::StartRun(bool in) {
    StopAllRoutines();
    // An element switched off has nothing to show and can run no routine: asking it to animate
    // (hiding a panel that is already hidden, say) does nothing.
    if (!gameObject().activeInHierarchy()) return;
    ++runCount;
    if (in) StartRoutine(AnimateOverTime(&events.OnAnimateIn, &events.OnInEnd, runCount));
    else StartRoutine(AnimateOverTime(&events.OnAnimateOut, &events.OnOutEnd, runCount));
}

void UIAnimation::Stop() {
    StopAllRoutines();
    ++runCount;
}

Routine UIAnimation::AnimateOverTime(const EventCallback* onStart, const EventCallback* onEnd, uint32_t run) {
    if (delay > 0) co_await WaitRealSeconds{delay}; // real time, whatever ignoreTimeScale says
    Ref<UIAnimation> self(this);
    float elapsed = 0;
    onStart->Invoke(EventPayload::Empty());
    // A start callback may restart, stop or destroy this animation: this run then ends quietly.
    if (!self || run != runCount) co_return;
    // The loop ends only once elapsed has passed timeLimit, so a finite run's last ratio is above 1.
    while (elapsed <= timeLimit || animateForever) {
        elapsed += ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
        // A zero timeLimit jumps to the end.
        UpdateAnimation(animateForever ? elapsed * speed : timeLimit > 0 ? elapsed / timeLimit : 1.0f);
        co_await WaitNextFrame{};
    }
    onEnd->Invoke(EventPayload::Empty());
}

} // namespace sb
