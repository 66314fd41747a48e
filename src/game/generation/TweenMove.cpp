/*
 * Moves an object's local position, either along an eased line to toPosition or in a repeating
 * sideways sway. Start records the resting position and picks one of the two by customStartMode.
 * The eased branch goes through StartMove, which UpdateDuration also reaches once the object is
 * back at rest.
 */
#include "game/generation/TweenMove.h"

#include "engine/scene/Transform.h"
#include "engine/tween/EaseCurves.h"
#include "engine/tween/TweenSystem.h"
#include "game/util/OptimizedFunc.h"

namespace sb {

SB_REGISTER(TweenMove, Component)
void TweenMove::Bind(ClassBinder<TweenMove>& b) {
    b.Field<&TweenMove::fromPosition>("fromPosition", "Written by the generator; not read")
        .Field<&TweenMove::toPosition>("toPosition", "Local end position (custom mode: x is the sway width)")
        .Field<&TweenMove::duration>("duration", "Seconds per move; 0 or less never moves")
        .Field<&TweenMove::delay>("delay", "Seconds before an eased move starts")
        .Range(0, 3600)
        .Field<&TweenMove::m_easeCurves>("m_easeCurves", "The 13 ease curves in EaseType order")
        .Field<&TweenMove::easeType>("easeType", "Which curve shapes the move")
        .Field<&TweenMove::loopType>("loopType", "None, Loop or PingPong")
        .Field<&TweenMove::customStartMode>("customStartMode", "Sway along a curved path instead")
        .Field<&TweenMove::customStartTime>("customStartTime", "Seconds of scaled time before the sway starts")
        .Range(0, 3600)
        .Operation("CustomStart", &TweenMove::CustomStart)
        .Operation("UpdateDuration", &TweenMove::UpdateDuration);
}

// StartMove indexes m_easeCurves by the number of easeType, so a list meant for that field must
// keep this order: entry 0 is Bounce, 7 is Linear and 12 is Wobble.
std::vector<Curve> TweenMove::GetAnimationCurves() {
    // EaseType order, one library shape each.
    static constexpr EaseShape shapes[kEaseTypeCount] = {
        EaseShape::Bounce,    EaseShape::In,      EaseShape::InBack,    EaseShape::InOut,     EaseShape::InOutBack,
        EaseShape::InOutStrong, EaseShape::InStrong, EaseShape::Linear, EaseShape::Out,       EaseShape::OutBack,
        EaseShape::OutStrong, EaseShape::Spring,  EaseShape::Wobble};
    std::vector<Curve> curves;
    curves.reserve(kEaseTypeCount);
    for (EaseShape s : shapes) curves.push_back(EaseCurve(s));
    return curves;
}

void TweenMove::Start() {
    if (duration <= 0) return;
    // Recorded before any motion begins, as WaitForOrigPos compares against it later.
    origPos = transform().localPosition();
    if (customStartMode) {
        StartRoutine(InvokeCustomStart(customStartTime));
        return;
    }
    StartMove(duration);
}

void TweenMove::StartMove(float moveDuration) {
    const auto index = static_cast<size_t>(easeType);
    if (static_cast<int>(easeType) < 0 || index >= m_easeCurves.size()) return; // no curve: no move
    // The loop mode is converted by number, so TweenLoopMode and TweenLoop must keep matching
    // values.
    TweenSystem::Current().MoveLocal(transform(), toPosition, moveDuration, delay, m_easeCurves[index],
                                     static_cast<TweenLoop>(loopType));
}

Routine TweenMove::InvokeCustomStart(float seconds) {
    co_await WaitSeconds{seconds};
    CustomStart();
}

void TweenMove::CustomStart() {
    // Only y and z are kept from the current position; the sway is centred on local x = 0.
    const Vec3 p = transform().localPosition();
    // In the tween layer's point order the control next to the start is
    // element 2, so the first swing goes to −toPosition.x.
    const std::array<Vec3, 4> path = {Vec3(0, p.y, p.z), Vec3(toPosition.x, p.y, p.z), Vec3(-toPosition.x, p.y, p.z),
                                      Vec3(0, p.y, p.z)};
    StartRoutine(repeatTween(path, duration));
}

// The path is taken by value because the routine outlives the local array in CustomStart.
Routine TweenMove::repeatTween(std::array<Vec3, 4> movePath, float time) {
    // Real-time waits against scaled-time passes: below time scale 1 the passes overlap.
    for (;;) {
        // With time 2 and a time scale of 0.5, a pass lasts 4 real seconds while a new one starts
        // every 2.
        TweenSystem::Current().MoveLocalPath(transform(), movePath, time);
        co_await WaitRealSeconds{time};
    }
}

void TweenMove::UpdateDuration(float durationOverride) { StartRoutine(WaitForOrigPos(durationOverride)); }

// The limit of 0 asks for an exact return to origPos, tested once per frame end. An object already
// there starts its move without waiting, and delay applies again inside StartMove.
Routine TweenMove::WaitForOrigPos(float durationOverride) {
    while (OptimizedFunc::DistanceGreaterThan(transform().localPosition(), origPos, 0)) co_await WaitEndOfFrame{};
    StartMove(durationOverride);
}

} // namespace sb
