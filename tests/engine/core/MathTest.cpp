#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace sb {
namespace {

TEST(Euler, BuildsZThenXThenYAndReadsBackInRange) {
    // About y by +90 turns forward onto right.
    Vec3 f = Euler(0, 90, 0) * Forward;
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    // q = qY · qX · qZ: z is applied first.
    Quat q = Euler(30, 40, 50);
    Quat expected = AngleAxis(40, Up) * AngleAxis(30, Right) * AngleAxis(50, Forward);
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.0f, 1e-5);
    Vec3 back = EulerAngles(q);
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 40, 1e-3);
    EXPECT_NEAR(back.z, 50, 1e-3);
    Vec3 neg = EulerAngles(Euler(-10, -20, -30));
    EXPECT_NEAR(neg.x, 350, 1e-3);
    EXPECT_NEAR(neg.y, 340, 1e-3);
    EXPECT_NEAR(neg.z, 330, 1e-3);
    EXPECT_LT(Repeat360(-1e-7f), 360.0f);
}

// The turn between two rotations, in degrees, worked in double: in float, acos
// of a dot product near 1 cannot tell rotations apart finer than about 0.04°.
double DegreesBetween(const Quat& a, const Quat& b) {
    const glm::dquat d = glm::conjugate(glm::dquat(glm::normalize(a))) * glm::dquat(glm::normalize(b));
    return 2.0 * std::atan2(glm::length(glm::dvec3(d.x, d.y, d.z)), std::fabs(d.w)) * 57.29577951308232;
}

struct PoleCase {
    const char* name;
    Vec3 angles;
};

// Near x = ±90° the y and z read back are ill-conditioned one by one, but the
// rotation they make again must be the one read: an object whose rotation goes
// through EulerAngles and Euler (as a placement with an all-zero offset record
// does) may turn by at most 0.001°.
TEST(Euler, RotationsNearThePolesSurviveARoundTripWithinAThousandthOfADegree) {
    constexpr double kToleranceDegrees = 0.001;
    const PoleCase cases[] = {
        {"x 89.2 with y and z", {89.2f, 30, 40}},   {"x 89.5 with y and z", {89.5f, -120, 75}},
        {"x 89.9 with y and z", {89.9f, 30, 40}},   {"x 89.99 with y and z", {89.99f, 200, -15}},
        {"x 89.999 with y only", {89.999f, 30, 0}}, {"x 90 with y and z", {90, 30, 40}},
        {"x 90 alone", {90, 0, 0}},                 {"x 90.4 past the pole", {90.4f, 10, 20}},
        {"x -89.5 with y and z", {-89.5f, 30, 40}}, {"x -90 with y and z", {-90, 250, 60}},
        {"x 270.5 wrapped", {270.5f, 5, 5}},        {"x 45 far from the poles", {45, 30, 40}},
    };
    for (const PoleCase& c : cases) {
        const Quat q = Euler(c.angles);
        const Vec3 back = EulerAngles(q);
        EXPECT_LE(DegreesBetween(q, Euler(back)), kToleranceDegrees) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << c.name;
            EXPECT_LT(back[i], 360.0f) << c.name;
        }
    }
    // Short of the pole each angle reads back as it was set.
    for (float x : {89.2f, 89.5f, 89.9f}) {
        const Vec3 back = EulerAngles(Euler(x, 30, 40));
        EXPECT_NEAR(back.x, x, 0.01f) << x;
        EXPECT_NEAR(back.y, 30, 0.01f) << x;
        EXPECT_NEAR(back.z, 40, 0.01f) << x;
    }
    // At the pole itself y and z turn about the same axis: the turn is read into y, z 0.
    const Vec3 locked = EulerAngles(Euler(90, 30, 40));
    EXPECT_NEAR(locked.x, 90, 0.01f);
    EXPECT_EQ(locked.z, 0.0f);
}

TEST(Blend, LerpClampsAndSmoothStepIsNotGlsl) {
    EXPECT_FLOAT_EQ(Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Lerp(2, 4, -1), 2);
    EXPECT_EQ(Lerp(0.1f, 0.7f, 1.0f), 0.7f) << "a ramp's last step is its end value, bit for bit";
    EXPECT_EQ(Lerp(0.7f, 0.1f, 0.0f), 0.7f);
    EXPECT_FLOAT_EQ(SmoothStep(10, 20, 0.25f), 10 + 10 * (3 * 0.0625f - 2 * 0.015625f));
    EXPECT_FLOAT_EQ(SmoothStep(10, 20, 2), 20);
}

TEST(Bounds, EncapsulateGrowsAroundPoints) {
    Bounds b{{0, 0, 0}, {2, 2, 2}};
    b.Encapsulate(Vec3(3, 0, 0));
    EXPECT_FLOAT_EQ(b.Min().x, -1);
    EXPECT_FLOAT_EQ(b.Max().x, 3);
    EXPECT_FLOAT_EQ(b.center.x, 1);
}

TEST(Curve, HermiteBetweenKeysAndHeldOutside) {
    Curve ease = Curve::EaseInOut();
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 3 * 0.0625f - 2 * 0.015625f);
    EXPECT_FLOAT_EQ(ease.Evaluate(-3), 0);
    EXPECT_FLOAT_EQ(ease.Evaluate(9), 1);
    // Tangents scale by the key span: a linear curve over 0..2 stays linear.
    Curve line = Curve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(Curve().Evaluate(1), 0);
    EXPECT_FLOAT_EQ(Curve::Constant(3).Evaluate(-5), 3);
    Curve step({{0, 0, 0, std::numeric_limits<float>::infinity()}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 0);
    Curve loop = Curve::Linear(0, 0, 1, 1);
    loop.postWrap = Curve::WrapMode::Loop;
    EXPECT_NEAR(loop.Evaluate(1.25f), 0.25f, 1e-5);
    loop.postWrap = Curve::WrapMode::PingPong;
    EXPECT_NEAR(loop.Evaluate(1.25f), 0.75f, 1e-5);
}

TEST(Random, RangesHoldTheirEndsAndSeedsReproduce) {
    Random::InitState(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
        Vec3 p = Random::InsideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    float a = Random::Value();
    Random::InitState(42);
    EXPECT_EQ(a, Random::Value());
}

} // namespace
} // namespace sb
