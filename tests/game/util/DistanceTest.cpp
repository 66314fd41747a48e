// OptimizedFunc and PerformantDistance: the same squares, opposite argument
// orders and opposite readings of "greater" and "less".
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/util/OptimizedFunc.h"
#include "game/util/PerformantDistance.h"

namespace sb {
namespace {

// Comparisons with NaN are false, so the NaN rows expect false in all three columns.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One row holds the expected answers for both classes: farther, nearer and equal describe the
// points' distance relative to the threshold, whichever function is asked.
struct Case {
    const char* what;
    Vec3 a, b;
    float distance;
    bool farther; // OptimizedFunc::DistanceGreaterThan
    bool nearer;  // OptimizedFunc::DistanceLessThan
    bool equal;   // PerformantDistance::DistanceEqualTo
};

TEST(Distance, ThresholdTestsAreStrictSquareComparisonsInEitherClass) {
    const Vec3 o(0.0f);
    const Vec3 p345(3, 4, 0);
    // (1 + 2⁻²⁴) rounds to 1 before 2⁻²⁴ is added again; summed the other way the square is above 1.
    const Vec3 tiny(1.0f, std::ldexp(1.0f, -12), std::ldexp(1.0f, -12));
    // The threshold is squared before comparing, so -5 becomes 25 and equals 3² + 4². The 1e-10
    // offset squares to about 1e-20, which a float still holds as nonzero, so it counts as farther
    // than 0.
    const std::vector<Case> cases{
        {"exactly the threshold apart", o, p345, 5, false, false, true},
        {"nearer", o, p345, 6, false, true, false},
        {"farther", o, p345, 4, true, false, false},
        {"coinciding, threshold 0", p345, p345, 0, false, false, true},
        {"any offset, threshold 0", o, Vec3(0, 0, 1e-10f), 0, true, false, false},
        {"negative threshold acts as its magnitude", o, p345, -5, false, false, true},
        {"negative threshold, farther", o, p345, -4, true, false, false},
        {"unit offset, threshold 1", o, Vec3(1, 0, 0), 1, false, false, true},
        {"one rounding step off", o, p345, std::nextafter(5.0f, 6.0f), false, true, false},
        {"sum order (dx² + dy²) + dz²", tiny, o, 1, false, false, true},
        {"NaN coordinate", Vec3(kNaN, 0, 0), o, 1, false, false, false},
        {"NaN threshold", o, p345, kNaN, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row runs with the points in both orders, since swapping them only flips the signs
        // of the differences and squaring removes those.
        for (int swap = 0; swap < 2; ++swap) {
            const Vec3 a = swap ? c.b : c.a;
            const Vec3 b = swap ? c.a : c.b;
            EXPECT_EQ(OptimizedFunc::DistanceGreaterThan(a, b, c.distance), c.farther);
            EXPECT_EQ(OptimizedFunc::DistanceLessThan(a, b, c.distance), c.nearer);
            // Here the threshold is the subject: "4 is less than the distance 5" is the same fact
            // as "the distance is greater than 4", so LessThan is checked against farther and
            // GreaterThan against nearer.
            EXPECT_EQ(PerformantDistance::DistanceLessThan(c.distance, a, b), c.farther);
            EXPECT_EQ(PerformantDistance::DistanceGreaterThan(c.distance, a, b), c.nearer);
            EXPECT_EQ(PerformantDistance::DistanceEqualTo(c.distance, a, b), c.equal);
        }
    }
}

TEST(Distance, DistanceIsTheSquareRootOfTheSameSquare) {
    EXPECT_EQ(OptimizedFunc::Distance(Vec3(0.0f), Vec3(3, 4, 0)), 5.0f);
    EXPECT_EQ(PerformantDistance::Distance(Vec3(1, 1, 1), Vec3(1, 1, -1)), 2.0f);
    // NaN is unequal to itself, so isnan is needed where EXPECT_EQ would fail.
    EXPECT_TRUE(std::isnan(OptimizedFunc::Distance(Vec3(kNaN), Vec3(0.0f))));
    EXPECT_TRUE(std::isnan(PerformantDistance::Distance(Vec3(0.0f), Vec3(0, kNaN, 0))));
}

} // namespace
} // namespace sb
