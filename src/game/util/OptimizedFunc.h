#pragma once
#include <cmath>

#include "engine/core/Math.h"

namespace sb {

// Distance tests with the points first and the threshold last; a name reads
// "the distance between a and b is greater / less than distance". The tests
// compare squares, so they take no square root. All single precision; the
// build is ISO C++ (no floating-point contraction), so the sums round as written.
struct OptimizedFunc {
    // (dx·dx + dy·dy) + dz·dz, summed in that order, of the offset a − b.
    static float SqrDistance(Vec3 a, Vec3 b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dz = a.z - b.z;
        const float xy = dx * dx + dy * dy;
        return xy + dz * dz;
    }
    static float Distance(Vec3 a, Vec3 b) { return std::sqrt(SqrDistance(a, b)); }
    // |a − b|² > distance² (strict; false for NaN).
    static bool DistanceGreaterThan(Vec3 a, Vec3 b, float distance) { return SqrDistance(a, b) > distance * distance; }
    // |a − b|² < distance² (strict; false for NaN).
    static bool DistanceLessThan(Vec3 a, Vec3 b, float distance) { return SqrDistance(a, b) < distance * distance; }
};

} // namespace sb
