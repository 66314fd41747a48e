#include "engine/tween/EaseCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sb {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// The usual overshoot of the Back eases (about 10 %), and its in-out widening.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float BounceOut(float t) {
    // Four parabolic arcs of falling height: 1, 3/4, 15/16 and 63/64 of the way.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float EaseValue(EaseShape shape, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (shape) {
    case EaseShape::Linear: return t;
    case EaseShape::In: return t * t;
    case EaseShape::Out: return 1 - (1 - t) * (1 - t);
    case EaseShape::InOut: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case EaseShape::InStrong: return std::pow(t, 5.0f);
    case EaseShape::OutStrong: return 1 - std::pow(1 - t, 5.0f);
    case EaseShape::InOutStrong: return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    // Back: a cubic that first pulls the other way, (k + 1)t³ − k t².
    case EaseShape::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case EaseShape::OutBack: {
        const float u = t - 1;
        return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case EaseShape::InOutBack: {
        const float k = kBackInOut;
        if (t < 0.5f) return (std::pow(2 * t, 2.0f) * ((k + 1) * 2 * t - k)) / 2;
        return (std::pow(2 * t - 2, 2.0f) * ((k + 1) * (t * 2 - 2) + k) + 2) / 2;
    }
    case EaseShape::Bounce: return BounceOut(t);
    // Spring: a sine whose frequency rises while its swing dies away, riding
    // on t and lifted so it settles on 1.
    case EaseShape::Spring:
        return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
    // Wobble: three swings about the straight path, shrinking to nothing at the end.
    case EaseShape::Wobble: return t + 0.3f * std::sin(3 * 2 * kPi * t) * (1 - t);
    }
    return t;
}

Curve EaseCurve(EaseShape shape) {
    constexpr float h = 1e-4f;
    std::vector<float> times;
    times.reserve(kEaseCurveKeys + 3);
    for (int i = 0; i < kEaseCurveKeys; ++i) times.push_back(static_cast<float>(i) / (kEaseCurveKeys - 1));
    // The bounce's arcs meet in kinks: key them, so no key spans one.
    if (shape == EaseShape::Bounce)
        for (float k : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) times.push_back(k);
    std::sort(times.begin(), times.end());
    std::vector<Keyframe> keys;
    keys.reserve(times.size());
    for (float t : times) {
        // Slopes from each side (the formula is clamped beyond 0..1, so the ends take the inner side).
        const float in = t > 0 ? (EaseValue(shape, t) - EaseValue(shape, t - h)) / h : (EaseValue(shape, h) - EaseValue(shape, 0)) / h;
        const float out = t < 1 ? (EaseValue(shape, t + h) - EaseValue(shape, t)) / h : in;
        keys.push_back({t, EaseValue(shape, t), t > 0 ? in : out, out});
    }
    keys.front().value = 0;
    keys.back().value = 1;
    return Curve(std::move(keys));
}

} // namespace sb
