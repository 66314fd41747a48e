#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/TypeOps.h"

namespace sb {

// The two ends of an animated value: where an in-animation starts and ends.
template <class T>
struct Limits {
    T from{};
    T to{};
};

struct FloatLimit : Limits<float> {
    static const std::vector<FieldInfo>& Fields();
};

struct Vec3Limits : Limits<Vec3> {
    static const std::vector<FieldInfo>& Fields();
    // The same ends the other way round.
    Vec3Limits Reversed() const { return {{to, from}}; }
};

// Euler angles in degrees; From and To are the rotations they make (about z, then x, then y).
struct QuaternionLimits : Limits<Vec3> {
    static const std::vector<FieldInfo>& Fields();
    Quat From() const { return Euler(from); }
    Quat To() const { return Euler(to); }
    QuaternionLimits Reversed() const { return {{to, from}}; }
};

} // namespace sb
