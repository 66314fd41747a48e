#pragma once
#include "game/util/OptimizedFunc.h"

namespace sb {

// The same arithmetic as OptimizedFunc with the threshold first; a name reads
// "distance is greater / less than / equal to the distance between a and b".
// So DistanceGreaterThan(d, a, b) is true for points nearer than d: the
// opposite of OptimizedFunc::DistanceGreaterThan(a, b, d).
struct PerformantDistance {
    static float Distance(Vec3 a, Vec3 b) { return OptimizedFunc::Distance(a, b); }
    // distance² > |a − b|² (strict): the points are nearer than the threshold.
    static bool DistanceGreaterThan(float distance, Vec3 a, Vec3 b) { return distance * distance > OptimizedFunc::SqrDistance(a, b); }
    // distance² < |a − b|² (strict): the points are farther apart than the threshold.
    static bool DistanceLessThan(float distance, Vec3 a, Vec3 b) { return distance * distance < OptimizedFunc::SqrDistance(a, b); }
    // distance² == |a − b|², exact float equality with no tolerance.
    static bool DistanceEqualTo(float distance, Vec3 a, Vec3 b) { return distance * distance == OptimizedFunc::SqrDistance(a, b); }
};

} // namespace sb
