/*
 * Evaluates a keyframed curve at a given time. Evaluate first brings a time outside the keys back
 * into their span, by clamping or through Wrap, then finds the pair of keys around it and blends
 * them. The keys must be in ascending time order, as nothing here sorts them.
 */
#include "engine/core/Curve.h"

#include <cmath>

namespace sb {

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times give a flat slope instead of a division by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

namespace {
float Wrap(float x, float start, float length, Curve::WrapMode mode) {
    if (length <= 0.0f) return start;
    float u = x - start;
    if (mode == Curve::WrapMode::Loop) {
        u = std::fmod(u, length);
        if (u < 0) u += length;
        return start + u;
    }
    // Ping-pong: reflect every other period.
    float period = 2.0f * length;
    // With length 2, x 3 past the start folds back to 1; x 1 before it becomes 3, then also 1.
    u = std::fmod(u, period);
    if (u < 0) u += period;
    return start + (u <= length ? u : period - u);
}
} // namespace

float Curve::Evaluate(float x) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1) return keys[0].value;
    const Keyframe& first = keys.front();
    const Keyframe& last = keys.back();
    float length = last.time - first.time;
    if (x < first.time) {
        if (preWrap == WrapMode::Clamp) return first.value;
        x = Wrap(x, first.time, length, preWrap);
    } else if (x > last.time) {
        if (postWrap == WrapMode::Clamp) return last.value;
        x = Wrap(x, first.time, length, postWrap);
    }
    // Starting at 1 and stopping at the last key keeps k0 and k1 in range.
    size_t i = 1;
    while (i < keys.size() - 1 && keys[i].time < x) ++i;
    const Keyframe& k0 = keys[i - 1];
    const Keyframe& k1 = keys[i];
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    // An infinite tangent is a step: hold the left value until the next key.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return x < k1.time ? k0.value : k1.value;
    // Hermite: t = (x − t0)/Δ, m0 = out0·Δ, m1 = in1·Δ.
    float t = (x - k0.time) / dt;
    float t2 = t * t, t3 = t2 * t;
    float m0 = k0.outTangent * dt;
    float m1 = k1.inTangent * dt;
    return (2 * t3 - 3 * t2 + 1) * k0.value + (t3 - 2 * t2 + t) * m0 + (t3 - t2) * m1 + (-2 * t3 + 3 * t2) * k1.value;
}

} // namespace sb
