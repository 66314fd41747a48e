// The tween layer: eased local-position moves with delay and loops on scaled
// time, Bézier path moves at a steady speed, and tweens that outlive their object.
#include <cmath>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/tween/EaseCurves.h"
#include "engine/tween/TweenSystem.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class TweenSystemTest : public EngineFixture {
protected:
    TweenSystem& tweens() { return engine->tweens; }
    // Each call makes a new object. Several may share the name, as the tests hold on to the
    // returned reference and never look it up.
    Transform& Object(Vec3 at = Vec3(0.0f)) {
        Transform& t = Make("mover")->transform();
        t.SetLocalPosition(at);
        return t;
    }
    static Curve LinearEase() { return EaseCurve(EaseShape::Linear); }
};

TEST_F(TweenSystemTest, AMoveWaitsItsDelayThenReachesTheEndAndStops) {
    Transform& t = Object(Vec3(1, 0, 0));
    // One second of movement after half a second of delay, so the move ends 1.5 s from now.
    TweenId id = tweens().MoveLocal(t, Vec3(1, 4, 0), 1.0f, 0.5f, LinearEase(), TweenLoop::None);
    StepSeconds(0.5f);
    EXPECT_NEAR(t.localPosition().y, 0.0f, 1e-4f) << "still in its delay";
    // Now 1.0 s in, of which 0.5 s is movement: half of the way from 0 to 4 is 2.
    StepSeconds(0.5f);
    EXPECT_NEAR(t.localPosition().y, 2.0f, 0.01f) << "half way, linear";
    StepSeconds(0.6f);
    // 1.6 s have passed, beyond the end. The comparison is exact, so the move must land on its end
    // value and not merely close to it.
    EXPECT_EQ(t.localPosition(), Vec3(1, 4, 0));
    EXPECT_FALSE(tweens().IsRunning(id));
}

TEST_F(TweenSystemTest, TimeScaleZeroFreezesAndHalfSlowsAMove) {
    Transform& t = Object();
    tweens().MoveLocal(t, Vec3(0, 0, 2), 1.0f, 0, LinearEase(), TweenLoop::None);
    Time::timeScale = 0;
    StepSeconds(1.0f);
    EXPECT_EQ(t.localPosition(), Vec3(0.0f));
    // One second at half speed is 0.5 s of tween time, so z reaches 2 * 0.5 = 1. The frozen second
    // before it must not count.
    Time::timeScale = 0.5f;
    StepSeconds(1.0f);
    EXPECT_NEAR(t.localPosition().z, 1.0f, 0.01f);
}

TEST_F(TweenSystemTest, PingPongPassesExactlyThroughBothEndsForever) {
    Transform& t = Object(Vec3(0, 0, 0));
    tweens().MoveLocal(t, Vec3(0, 2, 0), 0.5f, 0, EaseCurve(EaseShape::InOut), TweenLoop::PingPong);
    int atStart = 0, atEnd = 0;
    // Both start inside the 0 to 2 range, so the first frames replace them with real values.
    float lowest = 1, highest = 1;
    // 600 frames at 60 per second are 10 s.
    for (int i = 0; i < 60 * 10; ++i) {
        Step(1);
        const float y = t.localPosition().y;
        // Exact comparison: a leg that turned round just short of an end, or ran past it, would
        // not be counted.
        atStart += t.localPosition() == Vec3(0, 0, 0);
        atEnd += t.localPosition() == Vec3(0, 2, 0);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    // Twenty legs of 0.5 s in 10 s (a frame of overflow is dropped at each leg end).
    EXPECT_GE(atEnd, 9);
    // Twenty legs would reach each end ten times; the time dropped at the turns can push the last
    // arrival beyond the 10 s, so nine is enough.
    EXPECT_GE(atStart, 9);
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 2.0f);
}

TEST_F(TweenSystemTest, LoopJumpsBackToItsStartEachTime) {
    Transform& t = Object(Vec3(0, 0, 0));
    tweens().MoveLocal(t, Vec3(3, 0, 0), 0.5f, 0, LinearEase(), TweenLoop::Loop);
    Step(1);
    float previous = 0;
    int restarts = 0;
    for (int i = 0; i < 60 * 2; ++i) {
        Step(1);
        // A linear move toward positive x never decreases on its own, so a smaller x means a jump
        // back to the start.
        restarts += t.localPosition().x < previous;
        previous = t.localPosition().x;
    }
    EXPECT_GE(restarts, 3);
    // Two seconds hold at most four passes of 0.5 s; the last restart may fall just outside the
    // window, which leaves three.
    EXPECT_LE(restarts, 4);
}

TEST_F(TweenSystemTest, ANewMoveReplacesTheOneRunningOnTheObject) {
    Transform& t = Object();
    // A ping-pong move has no end of its own, so only the replacement can stop it.
    TweenId first = tweens().MoveLocal(t, Vec3(10, 0, 0), 1.0f, 0, LinearEase(), TweenLoop::PingPong);
    Transform& other = Object();
    // A move on another object must survive; replacing is per object, not for the whole system.
    TweenId elsewhere = tweens().MoveLocal(other, Vec3(10, 0, 0), 1.0f, 0, LinearEase(), TweenLoop::None);
    StepSeconds(0.25f);
    TweenId second = tweens().MoveLocal(t, Vec3(0, -5, 0), 0.5f, 0, LinearEase(), TweenLoop::None);
    EXPECT_FALSE(tweens().IsRunning(first));
    EXPECT_TRUE(tweens().IsRunning(elsewhere));
    // Read before the next step, so it shows how far the first move got. Being above zero proves
    // that the first move had run, and that the second one had to bring x back to 0.
    const float xWhenReplaced = t.localPosition().x;
    StepSeconds(1.0f);
    EXPECT_FALSE(tweens().IsRunning(second));
    EXPECT_EQ(t.localPosition(), Vec3(0, -5, 0));
    EXPECT_GT(xWhenReplaced, 0.0f);
}

TEST_F(TweenSystemTest, DurationZeroLandsOnTheEndAtOnceEvenWhenLooping) {
    Transform& t = Object();
    // A leg without length could be repeated endlessly within one frame; the move has to finish
    // instead, whatever its loop mode.
    TweenId id = tweens().MoveLocal(t, Vec3(0, 1, 0), 0, 0, LinearEase(), TweenLoop::PingPong);
    Step(2);
    EXPECT_EQ(t.localPosition(), Vec3(0, 1, 0));
    EXPECT_FALSE(tweens().IsRunning(id));
}

TEST_F(TweenSystemTest, APathMovesAtASteadySpeedAlongTheCurve) {
    Transform& t = Object();
    // A lopsided curve: the parameter runs far from arc length here.
    const std::array<Vec3, 4> points = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(9, 6, 0), Vec3(10, 0, 0)};
    tweens().MoveLocalPath(t, points, 2.0f);
    // The first frame is left out of the measurement. With the 119 frames below and one more at
    // the end, 121 steps cover the 2 s path.
    Step(1);
    std::vector<float> chords;
    Vec3 previous = t.localPosition();
    for (int i = 0; i < 119; ++i) {
        Step(1);
        // The straight distance covered in one frame stands for the speed.
        chords.push_back(glm::length(t.localPosition() - previous));
        previous = t.localPosition();
    }
    float mean = 0;
    for (float c : chords) mean += c;
    mean /= static_cast<float>(chords.size());
    // Equal time steps cover equal chords within 1 % of their mean (the chord
    // table's error; chords on bends are a little shorter than their arcs).
    for (float c : chords) EXPECT_NEAR(c, mean, 0.01f * mean);
    Step(1);
    EXPECT_EQ(t.localPosition(), Vec3(10, 0, 0));
    // A finished path is removed from the system, not just left idle at its end.
    EXPECT_EQ(tweens().RunningCount(), 0);
}

TEST_F(TweenSystemTest, PathPointsAreTakenInTheLibraryOrder) {
    Transform& t = Object();
    // Start 0, control next to the start 2, control next to the end 1, end 3.
    tweens().MoveLocalPath(t, {Vec3(0, 0, 0), Vec3(-8, 0, 0), Vec3(8, 0, 0), Vec3(0, 0, 0)}, 1.0f);
    Step(1);
    StepSeconds(0.2f);
    // In this order x is 24t(1-t)(1-2t), which swings to about 2.31, then to about -2.31, and
    // travels 9.24 in all. At steady speed, a fifth of that is x = 1.85 and four fifths is x =
    // -1.85. With the two control points exchanged, both signs would flip.
    EXPECT_GT(t.localPosition().x, 1.0f) << "swings first toward the control point next to the start";
    StepSeconds(0.6f);
    EXPECT_LT(t.localPosition().x, -1.0f);
}

// Unlike a second MoveLocal, a second path leaves the first one running. Both write the whole
// position each frame, so the one that writes last decides what is seen.
TEST_F(TweenSystemTest, ALaterPathWinsTheFrameAndDoesNotStopTheEarlierOne) {
    Transform& t = Object();
    TweenId early = tweens().MoveLocalPath(t, {Vec3(0.0f), Vec3(0.0f), Vec3(0.0f), Vec3(0, 0, 10)}, 1.0f);
    TweenId late = tweens().MoveLocalPath(t, {Vec3(0.0f), Vec3(0.0f), Vec3(0.0f), Vec3(0, 10, 0)}, 2.0f);
    StepSeconds(0.5f);
    EXPECT_TRUE(tweens().IsRunning(early));
    // The earlier path moves only along z, so any z here would mean that it had written last.
    EXPECT_EQ(t.localPosition().z, 0.0f);
    EXPECT_GT(t.localPosition().y, 0.0f);
    // 1.1 s in all: past the 1 s of the early path, short of the 2 s of the late one.
    StepSeconds(0.6f);
    EXPECT_FALSE(tweens().IsRunning(early));
    EXPECT_TRUE(tweens().IsRunning(late));
    EXPECT_EQ(t.localPosition().z, 0.0f) << "the later path still writes last";
}

TEST_F(TweenSystemTest, TweensOnDestroyedOrInactiveObjectsEndWithoutTouchingThem) {
    Transform& gone = Object();
    Transform& hidden = Object(Vec3(5, 0, 0));
    // Looping moves never finish by themselves, so the zero count below can only come from the
    // state of their objects.
    tweens().MoveLocal(gone, Vec3(1, 1, 1), 1.0f, 0, LinearEase(), TweenLoop::Loop);
    tweens().MoveLocalPath(gone, {Vec3(0.0f), Vec3(1.0f), Vec3(2.0f), Vec3(3.0f)}, 1.0f);
    tweens().MoveLocal(hidden, Vec3(1, 1, 1), 1.0f, 0, LinearEase(), TweenLoop::Loop);
    Step(1);
    // The reference gone must not be read from here on; the test looks only at the count and at
    // the other object.
    Destroy(&gone.gameObject());
    hidden.gameObject().SetActive(false);
    const Vec3 left = hidden.localPosition();
    Step(2);
    EXPECT_EQ(tweens().RunningCount(), 0);
    EXPECT_EQ(hidden.localPosition(), left);
    hidden.gameObject().SetActive(true);
    Step(10);
    EXPECT_EQ(hidden.localPosition(), left) << "an ended tween does not come back";
}

// Each shape runs from 0 to 1, its keyed curve follows the formula, and the
// shapes that should leave 0..1 do.
struct EaseCase {
    EaseShape shape;
    const char* name;
    // Both flags are compared for equality, so a shape that leaves the range without being marked
    // fails too.
    bool dipsBelowZero;
    bool overshootsOne;
    friend void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }
};

class EaseCurveShapes : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurveShapes, RunFromZeroToOneAndFollowTheirFormula) {
    const EaseCase c = GetParam();
    const Curve curve = EaseCurve(c.shape);
    // Exact at both ends, so that a tween using the curve starts and stops precisely on its
    // values.
    EXPECT_EQ(curve.Evaluate(0), 0.0f);
    EXPECT_EQ(curve.Evaluate(1), 1.0f);
    // Set to the end values, so only samples outside 0 to 1 can move them.
    float lo = 0, hi = 1;
    // 401 samples, 0.0025 apart, with both ends included.
    for (int i = 0; i <= 400; ++i) {
        const float x = static_cast<float>(i) / 400;
        const float y = curve.Evaluate(x);
        EXPECT_NEAR(y, EaseValue(c.shape, x), 0.01f) << "at " << x;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    // The margin matches the 0.01 allowed above between curve and formula, so a small error in the
    // keys is not taken for a dip or an overshoot.
    EXPECT_EQ(lo < -0.01f, c.dipsBelowZero);
    EXPECT_EQ(hi > 1.01f, c.overshootsOne);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EaseCurveShapes,
    ::testing::Values(EaseCase{EaseShape::Bounce, "Bounce", false, false}, EaseCase{EaseShape::In, "In", false, false},
                      EaseCase{EaseShape::InBack, "InBack", true, false}, EaseCase{EaseShape::InOut, "InOut", false, false},
                      EaseCase{EaseShape::InOutBack, "InOutBack", true, true},
                      EaseCase{EaseShape::InOutStrong, "InOutStrong", false, false},
                      EaseCase{EaseShape::InStrong, "InStrong", false, false},
                      EaseCase{EaseShape::Linear, "Linear", false, false}, EaseCase{EaseShape::Out, "Out", false, false},
                      EaseCase{EaseShape::OutBack, "OutBack", false, true},
                      EaseCase{EaseShape::OutStrong, "OutStrong", false, false},
                      EaseCase{EaseShape::Spring, "Spring", false, true},
                      EaseCase{EaseShape::Wobble, "Wobble", false, false}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sb::test
