#pragma once
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeOps.h"
#include "game/generation/EaseType.h"
#include "game/generation/TweenLoopMode.h"

namespace sb {

// Motion settings that the generator copies onto a placed copy's TweenMove
// and TweenRotate. A value record: copied into each use, never shared.
struct TweeningVariables {
    // Carried by the record; no operation reads it.
    Vec3 fromPosition{0.0f};
    // End of the move, relative to the placed copy.
    Vec3 toPosition{0.0f};
    // Seconds per move; 0 or less never runs.
    float duration = 0;
    // Seconds before the move begins.
    float delay = 0;
    // The 13 ease curves, indexed by EaseType.
    std::vector<Curve> m_easeCurves;
    EaseType easeType = EaseType::EaseBounce;
    TweenLoopMode loopType = TweenLoopMode::None;
    // Whether the move settings are copied onto the copy's TweenMove.
    bool useCustomTweenMove = false;
    // Degrees per second for TweenRotate.
    float rotationSpeed = 0;
    // Rotation axis weights for TweenRotate.
    Vec3 axis{0.0f};
    // Whether the rotation settings are copied onto the copy's TweenRotate.
    bool useCustomTweenRotate = false;

    static const std::vector<FieldInfo>& Fields();
};

} // namespace sb
