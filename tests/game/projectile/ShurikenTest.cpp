// Blade spin, rank snapping, swipe moves and the orientation roll.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/projectile/Bullet.h"
#include "game/projectile/Shuriken.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Steps a blade on a carrier through engine frames and checks its rank distance, spin, swipe
// moves, roll and what it does once the bullet's life is spent. SetUp wires the blade by hand to
// the carrier's body, bullet and transform. The tests then alter the public fields, call a swipe
// or a switch, advance time with Step(frames, seconds) and read the result. The blade is a child
// of the carrier, so positions are compared in local space, while the roll is read from the
// bullet's transform.
class ShurikenTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* carrier = Make("carrier");
        body = carrier->AddComponent<Rigidbody>();
        bullet = carrier->AddComponent<Bullet>();
        GameObject* bladeObject = Make("blade", &carrier->transform());
        sphere = bladeObject->AddComponent<SphereCollider>();
        blade = bladeObject->AddComponent<Shuriken>();
        blade->parentRB = body;
        blade->parentScript = bullet;
        blade->parentTransform = &carrier->transform();
        blade->sphereCol = sphere;
        // Indexed by spawnHeirarchy: rank 0 sits at local z 2 and rank 1 at local z 1.
        blade->manualHeirarchyBasedDistance = {2.0f, 1.0f};
        blade->rotationSpeedAtStop = 90;
        blade->maxRotationSpeed = 900;
        // A move: out for 1 time unit at 2 units per second, step 1 world unit per second.
        blade->verticalMovement = Curve::Constant(1);
        blade->horizontalMovement = Curve::Constant(1);
        blade->verticalMoveTime = blade->horizontalMoveTime = 1;
        blade->verticalSpeed = blade->horizontalSpeed = 2;
        blade->maxVerticalMove = blade->maxHorizontalMove = 1;
        errors.clear();
    }
    Vec3 Local() const { return blade->transform().localPosition(); }
    Rigidbody* body = nullptr;
    Bullet* bullet = nullptr;
    Shuriken* blade = nullptr;
    SphereCollider* sphere = nullptr;
};

TEST_F(ShurikenTest, SnapsToItsRankAndSpinsAtTheStandstillRate) {
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(Local().z, 2.0f);
    // The body is at rest, so the rate is rotationSpeedAtStop: 90 degrees per second for 0.1 s
    // gives 9.
    EXPECT_NEAR(blade->TargetRotation(), 9.0f, 1e-4);
    blade->spawnHeirarchy = 1;
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(Local().z, 1.0f);
    EXPECT_FALSE(sphere->enabled()) << "only the lead blade keeps its colliders";
    blade->spawnHeirarchy = 0;
    Step(1, 0.1f);
    EXPECT_TRUE(sphere->enabled());
}

TEST_F(ShurikenTest, SpinRestartsAtZeroInsteadOfWrapping) {
    // With both rates equal, the body's speed cannot alter the spin. The frame passes 360 by 5
    // degrees, and the expected angle is 0, not 5.
    blade->rotationSpeedAtStop = blade->maxRotationSpeed = 365 * 6; // 365° in one 1/6 s frame
    Step(1, 1.0f / 6);
    EXPECT_FLOAT_EQ(blade->TargetRotation(), 0.0f);
}

TEST_F(ShurikenTest, SwipeGoesOutAndBackAndDropsASecondSwipeOnTheSameAxis) {
    Step(1, 0.1f);
    blade->SwipeUp();
    EXPECT_TRUE(blade->IsMovingVertically());
    Step(2, 0.1f);
    float peak = Local().y;
    EXPECT_GT(peak, 0.1f);
    blade->SwipeUp(); // ignored: the axis is busy
    blade->SwipeLeft();
    EXPECT_TRUE(blade->IsMovingHorizontally()) << "the other axis starts at once";
    Step(20, 0.1f);
    EXPECT_FALSE(blade->IsMovingVertically());
    EXPECT_FALSE(blade->IsMovingHorizontally());
    // The flags are checked before this extra frame and the position after it, so the two need not
    // settle in the same step.
    Step(1, 0.1f);
    EXPECT_NEAR(Local().y, 0.0f, 1e-5);
    EXPECT_NEAR(Local().x, 0.0f, 1e-5);
}

TEST_F(ShurikenTest, LeftGoesToPlusXAndRightToMinusX) {
    Step(1, 0.1f);
    blade->SwipeLeft();
    Step(1, 0.1f);
    EXPECT_GT(Local().x, 0.0f);
    // Lets the left move finish first, because a swipe on a busy axis is ignored.
    Step(20, 0.1f);
    blade->SwipeRight();
    Step(1, 0.1f);
    EXPECT_LT(Local().x, 0.0f);
}

TEST_F(ShurikenTest, ZeroMoveTimesChangeNothingAndClearAtOnce) {
    blade->verticalMoveTime = 0;
    Step(1, 0.1f);
    Vec3 before = Local();
    // No frame is stepped between the swipe and the checks, so the call itself has to end the
    // move.
    blade->SwipeDown();
    EXPECT_FALSE(blade->IsMovingVertically());
    EXPECT_EQ(Local(), before);
}

TEST_F(ShurikenTest, RollEndsAtItsFirstTargetAndLaterRequestsOnlyRecord) {
    blade->orientationMovement = Curve::Linear(0, 0, 1, 1);
    blade->orientationMoveTime = 1;
    blade->orientationSpeed = 1;
    Step(1, 0.1f);
    blade->SwitchOrientation(false); // roll upright
    Step(2, 0.1f);
    blade->SwitchOrientation(true); // during the roll: recorded only
    EXPECT_TRUE(blade->isHorizontalOrientation);
    EXPECT_TRUE(blade->IsOrientating());
    Step(60, 0.1f);
    EXPECT_FALSE(blade->IsOrientating());
    // 90 degrees is the upright target of the first request, although the flag has said horizontal
    // since the second.
    EXPECT_NEAR(bullet->transform().eulerAngles().z, 90.0f, 1.0f);
    bullet->projectileLife = 0;
    blade->SwitchOrientation(true);
    EXPECT_FALSE(blade->IsOrientating());
}

TEST_F(ShurikenTest, AfterTheLastLifeTheBladeGetsItsOwnBodyOnce) {
    bullet->projectileLife = 0;
    // The second frame would show a body being added again.
    Step(2, 0.1f);
    std::vector<Rigidbody*> bodies;
    // The search starts at the blade, so the carrier's own Rigidbody is not counted.
    blade->gameObject().GetComponentsInChildren<Rigidbody>(bodies);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_FLOAT_EQ(bodies[0]->mass, 10.0f);
}

} // namespace
} // namespace sb::test
