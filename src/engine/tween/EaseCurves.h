#pragma once
#include "engine/core/Curve.h"

namespace sb {

// The tween layer's predefined ease shapes. Each curve runs from (0, 0) to
// (1, 1); the Back and Spring shapes leave 0..1 on the way, and Wobble swings
// back and forth about the straight path.
enum class EaseShape {
    Bounce,
    In,          // quadratic
    InBack,
    InOut,       // quadratic
    InOutBack,
    InOutStrong, // quintic
    InStrong,    // quintic
    Linear,
    Out,         // quadratic
    OutBack,
    OutStrong,   // quintic
    Spring,
    Wobble,
};

// The shape's formula at t in 0..1.
float EaseValue(EaseShape shape, float t);

// The shape as a keyframed curve: kEaseCurveKeys evenly spaced keys (and the
// bounce's kinks) with the formula's slopes as tangents, a Hermite fit within
// 0.01 of the formula.
inline constexpr int kEaseCurveKeys = 33;
// The most keys a shape's curve has.
inline constexpr int kEaseCurveMaxKeys = kEaseCurveKeys + 3;
Curve EaseCurve(EaseShape shape);

} // namespace sb
