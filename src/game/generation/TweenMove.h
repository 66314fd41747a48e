#pragma once
#include <array>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/generation/EaseType.h"
#include "game/generation/TweenLoopMode.h"

namespace sb {

// Moves its object's local position: either once or in a loop to toPosition
// with an ease curve, or (customStartMode) in an endless sideways sway along
// a curved path. The generator overwrites these settings on placed copies
// before the component first runs.
class TweenMove : public Component {
    SB_CLASS(TweenMove)
public:
    // Written by the generator; nothing here reads it.
    Vec3 fromPosition{0.0f};
    // Local position at the end of a move; in custom mode only x, the sway width.
    Vec3 toPosition{0.0f};
    // Seconds per move; 0 or less and the object never moves.
    float duration = 0;
    // Seconds before an eased move starts (not used by the sway).
    float delay = 0;
    // The 13 ease curves, indexed by EaseType.
    std::vector<Curve> m_easeCurves;
    EaseType easeType = EaseType::EaseBounce;
    TweenLoopMode loopType = TweenLoopMode::None;

private:
    // Local position when the component first ran.
    Vec3 origPos{0.0f};

public:
    // Sway along the curved path instead of an eased move.
    bool customStartMode = false;
    // Seconds of scaled time between the first run and the start of the sway.
    float customStartTime = 0;

    // Builds the sway path through the current local y and z and starts
    // passing along it, one pass every `duration` seconds of real time.
    void CustomStart();
    // Once the object stands exactly on its first-run position (tested now and
    // at each end of frame), restarts the eased move with this duration.
    void UpdateDuration(float durationOverride);
    // A new list of the 13 ease curves in EaseType order.
    static std::vector<Curve> GetAnimationCurves();

    Vec3 OrigPos() const { return origPos; }

protected:
    void Start() override;

private:
    // Starts the eased move to toPosition; nothing without a curve for easeType.
    void StartMove(float moveDuration);
    Routine InvokeCustomStart(float seconds);
    Routine repeatTween(std::array<Vec3, 4> movePath, float time);
    Routine WaitForOrigPos(float durationOverride);
};

} // namespace sb
