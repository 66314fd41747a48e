#pragma once
#include <vector>

namespace sb {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

// A keyframed curve: cubic Hermite between keys; outside the keys it holds the
// end values, loops or ping-pongs as the curve says.
class Curve {
public:
    enum class WrapMode { Clamp, Loop, PingPong };

    std::vector<Keyframe> keys;
    WrapMode preWrap = WrapMode::Clamp;
    WrapMode postWrap = WrapMode::Clamp;

    Curve() = default;
    explicit Curve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    // Keys (0,0) and (1,1), both with zero tangents.
    static Curve EaseInOut() { return Curve({{0, 0, 0, 0}, {1, 1, 0, 0}}); }
    static Curve EaseInOut(float t0, float v0, float t1, float v1) {
        return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
    }
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float v) { return Curve({{0, v, 0, 0}}); }

    // No keys → 0; one key → its value.
    float Evaluate(float time) const;

    bool operator==(const Curve&) const = default;
};

} // namespace sb
