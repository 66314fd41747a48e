// Motion components on scene objects: the endless sway of custom mode, eased
// moves with their loop modes, the failure rules, waiting for the first-run
// position, and constant-rate turning.
#include <cmath>
#include <vector>

#include "engine/scene/Transform.h"
#include "game/generation/TweenMove.h"
#include "game/generation/TweenRotate.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class TweenMoveTest : public EngineFixture {
protected:
    TweenMove* Mover(Vec3 at) {
        GameObject* g = Make("obstacle");
        g->transform().SetLocalPosition(at);
        return g->AddComponent<TweenMove>();
    }
    TweenMove* Sway(Vec3 at) {
        TweenMove* m = Mover(at);
        m->customStartMode = true;
        m->customStartTime = 0.75f;
        m->duration = 3;
        m->toPosition = Vec3(-8, 0, 0);
        return m;
    }
    TweenMove* PingPong(Vec3 at, float duration) {
        TweenMove* m = Mover(at);
        m->toPosition = Vec3(0, 2, 0);
        m->duration = duration;
        m->m_easeCurves = TweenMove::GetAnimationCurves();
        m->easeType = EaseType::EaseLinear;
        m->loopType = TweenLoopMode::PingPong;
        return m;
    }
    int Running() { return engine->tweens.RunningCount(); }
};

TEST_F(TweenMoveTest, CustomSwayStartsAfterItsDelaySwingsTowardPlusXFirstAndRepeats) {
    const Vec3 start(3, 1, 20);
    TweenMove* m = Sway(start);
    Transform& t = m->transform();
    StepSeconds(0.75f);
    EXPECT_EQ(t.localPosition(), start) << "nothing moves before customStartTime";

    // Each pass sways from local x 0 to +x, across to −x and back to 0; the
    // next one then swings out to +x again.
    int firstHigh = -1, firstLow = -1;
    std::vector<int> passStarts;
    float highest = 0, lowest = 0, previousX = start.x;
    for (int frame = 0; frame < 9 * 60; ++frame) {
        Step(1);
        const Vec3 p = t.localPosition();
        if (p.x == start.x) continue; // not begun yet
        EXPECT_EQ(p.y, 1.0f);
        EXPECT_EQ(p.z, 20.0f);
        if (p.x > 1 && firstHigh < 0) firstHigh = frame;
        if (p.x < -1 && firstLow < 0) firstLow = frame;
        if (p.x > 0 && (previousX <= 0 || previousX == start.x)) passStarts.push_back(frame);
        highest = std::max(highest, p.x);
        lowest = std::min(lowest, p.x);
        previousX = p.x;
    }
    ASSERT_GE(firstHigh, 0);
    EXPECT_LT(firstHigh, firstLow) << "the first swing goes to −toPosition.x";
    // x = 24u(1 − u)(1 − 2u) along the curve: its extremes are ±2.31.
    EXPECT_NEAR(highest, 2.31f, 0.02f);
    EXPECT_NEAR(lowest, -2.31f, 0.02f);
    ASSERT_EQ(passStarts.size(), 3u);
    EXPECT_LE(passStarts[0], 2) << "the first pass begins 0.75 s after the first run";
    for (size_t i = 1; i < passStarts.size(); ++i) EXPECT_NEAR(passStarts[i] - passStarts[i - 1], 180, 1) << "every 3 s";
}

TEST_F(TweenMoveTest, BelowTimeScaleOneNewPassesStartBeforeTheLastHasEnded) {
    Sway(Vec3(0.0f));
    Time::timeScale = 0.5f;
    StepSeconds(1.6f); // 0.8 s of scaled time: the first pass has begun
    EXPECT_EQ(Running(), 1);
    StepSeconds(3.0f); // the next pass starts on real time, the first needs 6 s
    EXPECT_EQ(Running(), 2);
}

TEST_F(TweenMoveTest, DurationZeroNeverMoves) {
    for (bool custom : {false, true}) {
        TweenMove* m = PingPong(Vec3(4, 4, 4), 0);
        m->customStartMode = custom;
        m->customStartTime = 0;
        StepSeconds(2);
        EXPECT_EQ(m->transform().localPosition(), Vec3(4, 4, 4)) << (custom ? "custom" : "eased");
    }
    EXPECT_EQ(Running(), 0);
}

TEST_F(TweenMoveTest, PingPongOscillatesBetweenTheFirstRunPositionAndTheEnd) {
    TweenMove* m = PingPong(Vec3(1, 0, 0), 0.5f);
    Transform& t = m->transform();
    int atStart = 0, atEnd = 0;
    for (int i = 0; i < 60 * 5; ++i) {
        Step(1);
        atStart += t.localPosition() == Vec3(1, 0, 0);
        atEnd += t.localPosition() == Vec3(0, 2, 0);
        EXPECT_GE(t.localPosition().y, 0.0f);
        EXPECT_LE(t.localPosition().y, 2.0f);
    }
    EXPECT_GE(atEnd, 4);
    EXPECT_GE(atStart, 4);
    EXPECT_EQ(m->OrigPos(), Vec3(1, 0, 0));
}

TEST_F(TweenMoveTest, EaseCurvesMissingOrTooShortStartNoMove) {
    for (size_t count : {0u, 8u}) { // EaseOut is index 8: nine curves are needed
        TweenMove* m = PingPong(Vec3(0.0f), 1);
        m->m_easeCurves.resize(count);
        m->easeType = EaseType::EaseOut;
        StepSeconds(1);
        EXPECT_EQ(m->transform().localPosition(), Vec3(0.0f)) << count << " curves";
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(TweenMoveTest, UpdateDurationRestartsTheMoveOnlyBackOnTheFirstRunPosition) {
    TweenMove* m = PingPong(Vec3(0.0f), 1.0f);
    Transform& t = m->transform();
    StepSeconds(0.5f);
    m->UpdateDuration(0.25f);
    // The slow ping-pong goes on until it stands exactly on its start again.
    int back = -1;
    for (int frame = 0; frame < 120 && back < 0; ++frame) {
        const float before = t.localPosition().y;
        Step(1);
        if (t.localPosition() == Vec3(0.0f)) back = frame;
        else EXPECT_LE(std::abs(t.localPosition().y - before), 2.0f / 60 + 1e-3f) << "frame " << frame;
    }
    ASSERT_GE(back, 80) << "the first leg up and most of the leg down run at the old speed";
    // From that frame's end a leg lasts a quarter second.
    StepSeconds(0.25f);
    EXPECT_EQ(t.localPosition(), Vec3(0, 2, 0));
    StepSeconds(0.25f);
    EXPECT_EQ(t.localPosition(), Vec3(0.0f));
}

TEST_F(TweenMoveTest, TweenRotateTurnsAboutItsOwnAxisOnScaledTime) {
    GameObject* g = Make("spinner");
    const Quat tilted = Euler(90, 0, 0);
    g->transform().SetLocalRotation(tilted);
    auto* r = g->AddComponent<TweenRotate>();
    r->rotationSpeed = 90;
    r->axis = Vec3(0, 1, 0);
    GameObject* still = Make("still");
    auto* none = still->AddComponent<TweenRotate>();
    none->axis = Vec3(1, 1, 1);

    StepSeconds(1.0f);
    EXPECT_NEAR(std::abs(glm::dot(g->transform().localRotation(), tilted * Euler(0, 90, 0))), 1.0f, 1e-4f)
        << "a quarter turn about the object's own y";
    Time::timeScale = 0.5f;
    StepSeconds(2.0f);
    EXPECT_NEAR(std::abs(glm::dot(g->transform().localRotation(), tilted * Euler(0, 180, 0))), 1.0f, 1e-4f);
    EXPECT_EQ(still->transform().localRotation(), Quat(1, 0, 0, 0));
}

} // namespace
} // namespace sb::test
