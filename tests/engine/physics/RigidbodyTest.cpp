#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "helpers/PhysicsFixture.h"
#include "support/CaseName.h"

namespace sb {
namespace {

using test::PhysicsFixture;

constexpr float kDt = 0.02f;

class RigidbodyTest : public PhysicsFixture {};

struct DragCase {
    float drag, angularDrag;
    Vec3 velocity, angularVelocity;
    friend void PrintTo(const DragCase& c, std::ostream* os) { *os << "drag " << c.drag << " angular " << c.angularDrag; }
};

class DragLaw : public PhysicsFixture, public testing::WithParamInterface<DragCase> {};

// v ← (v + g·dt) · max(0, 1 − drag·dt); Bullet's own damping, v·(1 − c)^dt, differs
// for every drag below.
TEST_P(DragLaw, OneStepFollowsTheFormula) {
    const DragCase& c = GetParam();
    GameObject* go = Object("Body", Vec3(0, 10, 0));
    Rigidbody* rb = AddBody(go);
    rb->drag = c.drag;
    rb->angularDrag = c.angularDrag;
    rb->SetVelocity(c.velocity);
    rb->SetAngularVelocity(c.angularVelocity);

    PhysicsSteps(1);

    float keep = std::max(0.0f, 1.0f - c.drag * kDt);
    float keepAngular = std::max(0.0f, 1.0f - c.angularDrag * kDt);
    Vec3 expected = (c.velocity + Physics::gravity * kDt) * keep;
    Vec3 v = rb->velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-5f);
    EXPECT_NEAR(v.y, expected.y, 1e-5f);
    EXPECT_NEAR(v.z, expected.z, 1e-5f);
    Vec3 w = rb->angularVelocity();
    EXPECT_NEAR(w.x, c.angularVelocity.x * keepAngular, 1e-5f);
    EXPECT_NEAR(w.y, c.angularVelocity.y * keepAngular, 1e-5f);
    // The position moves with the new velocity.
    EXPECT_NEAR(go->transform().position().y, 10 + expected.y * kDt, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Drags, DragLaw,
                         testing::Values(DragCase{0, 0, {3, 0, -1}, {0, 2, 0}}, DragCase{0.5f, 0.05f, {3, 4, 0}, {1, 2, 0}},
                                         DragCase{10, 5, {-2, 0, 6}, {0, 0, 0}}, DragCase{49, 49, {8, 8, 8}, {4, 4, 0}},
                                         // At the carrier's level-end drag the body stops, it does not bounce back.
                                         DragCase{200, 200, {30, -5, 12}, {3, 3, 0}}),
                         ::sb::test::NamedByPrint());

TEST_F(RigidbodyTest, HighDragHoldsABodyAgainstGravity) {
    GameObject* go = Object("Body", Vec3(0, 5, 0));
    Rigidbody* rb = AddBody(go);
    rb->drag = 200;
    rb->SetVelocity(Vec3(50, 0, 0));
    PhysicsSteps(50);
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));
    EXPECT_NEAR(go->transform().position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(go->transform().position().y, 5.0f, 1e-6f);
}

struct ForceCase {
    ForceMode mode;
    float expectedDv; // for a force of 10 on a mass of 2, dt 0.02
    friend void PrintTo(const ForceCase& c, std::ostream* os) {
        const char* names[] = {"Force", "Impulse", "VelocityChange", "?", "?", "Acceleration"};
        const auto i = static_cast<size_t>(c.mode);
        *os << (i < std::size(names) ? names[i] : "?");
    }
};

class ForceModes : public PhysicsFixture, public testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ApplyAtTheNextStepAndOnlyOnce) {
    GameObject* go = Object("Body", Vec3(0.0f));
    AddBox(go); // unit cube: Bullet's inertia from its box is m/6 about each axis
    Rigidbody* rb = AddBody(go, false);
    rb->mass = 2;
    rb->AddForce(Vec3(10, 0, 0), GetParam().mode);
    rb->AddTorque(Vec3(0, 10, 0), GetParam().mode);
    EXPECT_EQ(rb->velocity(), Vec3(0.0f)); // nothing before the step

    PhysicsSteps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-4f);
    // Torque: the same law with the inertia m/6 in place of the mass for the
    // force and impulse modes.
    bool massModes = GetParam().mode == ForceMode::Force || GetParam().mode == ForceMode::Impulse;
    float expectedDw = massModes ? GetParam().expectedDv * rb->mass / (rb->mass / 6.0f) : GetParam().expectedDv;
    EXPECT_NEAR(rb->angularVelocity().y, expectedDw, 1e-3f);

    PhysicsSteps(3); // cleared after the step it was applied in
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         testing::Values(ForceCase{ForceMode::Force, 10 * kDt / 2}, ForceCase{ForceMode::Acceleration, 10 * kDt},
                                         ForceCase{ForceMode::Impulse, 10.0f / 2}, ForceCase{ForceMode::VelocityChange, 10}),
                         ::sb::test::NamedByPrint());

// Adds its force from the frame tick, whatever the frame's length.
class PushEachFrame : public Component {
public:
    Rigidbody* body = nullptr;

protected:
    void Update() override { body->AddForce(Vec3(0, 0, 100)); }
};

TEST_F(RigidbodyTest, AForceFromAFrameTickIsScaledByTheFixedStep) {
    GameObject* go = Object("Body", Vec3(0.0f));
    Rigidbody* rb = AddBody(go, false);
    go->AddComponent<PushEachFrame>()->body = rb;
    Step(1, 1.0f / 60); // no fixed step yet; the frame tick adds the force
    Step(1, 0.03f);     // two fixed steps: the force acts in the first one only
    EXPECT_EQ(engine->LastFixedSteps(), 2);
    EXPECT_NEAR(rb->velocity().z, 100 * kDt / rb->mass, 1e-5f);
}

struct ExplosionCase {
    const char* name;
    Vec3 centre;
    float radius;
    Vec3 expectedDv; // sphere of radius 0.5 at the origin, mass 1, force 100
    friend void PrintTo(const ExplosionCase& c, std::ostream* os) { *os << c.name; }
};

class Explosion : public PhysicsFixture, public testing::WithParamInterface<ExplosionCase> {};

TEST_P(Explosion, FadesLinearlyFromTheNearestPointOfTheColliders) {
    const ExplosionCase& c = GetParam();
    GameObject* go = Object("Body", Vec3(0.0f));
    AddSphere(go, 0.5f);
    Rigidbody* rb = AddBody(go, false);
    rb->AddExplosionForce(100, c.centre, c.radius);
    PhysicsSteps(1);
    Vec3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expectedDv.x, 1e-3f) << c.name;
    EXPECT_NEAR(v.y, c.expectedDv.y, 1e-3f) << c.name;
    EXPECT_NEAR(v.z, c.expectedDv.z, 1e-3f) << c.name;
}

// The nearest point of the sphere to (0, 0, −2) is (0, 0, −0.5): 1.5 away.
INSTANTIATE_TEST_SUITE_P(
    Cases, Explosion,
    testing::Values(ExplosionCase{"within the radius", {0, 0, -2}, 5, {0, 0, 100 * (1 - 1.5f / 5) * kDt}},
                    ExplosionCase{"from the other side", {2, 0, 0}, 5, {-100 * (1 - 1.5f / 5) * kDt, 0, 0}},
                    ExplosionCase{"exactly at the radius", {0, 0, -2}, 1.5f, {0, 0, 0}},
                    ExplosionCase{"beyond the radius", {0, 0, -2}, 1.4f, {0, 0, 0}},
                    ExplosionCase{"radius zero: full force", {0, 0, -20}, 0, {0, 0, 100 * kDt}},
                    // Inside the collider the centre of mass is the point: 0.2 away, straight down.
                    ExplosionCase{"inside", {0, 0.2f, 0}, 1, {0, -100 * (1 - 0.2f) * kDt, 0}}),
    [](const testing::TestParamInfo<ExplosionCase>& info) { return test::CaseName(info.param.name); });

TEST_F(RigidbodyTest, ExplosionOnABodyWithoutCollidersActsAtItsCentre) {
    GameObject* go = Object("Body", Vec3(0.0f));
    Rigidbody* rb = AddBody(go, false);
    rb->AddExplosionForce(100, Vec3(3, 0, 4), 10); // 5 away
    PhysicsSteps(1);
    Vec3 v = rb->velocity();
    float dv = 100 * (1 - 5.0f / 10) * kDt;
    EXPECT_NEAR(v.x, -0.6f * dv, 1e-4f);
    EXPECT_NEAR(v.z, -0.8f * dv, 1e-4f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Physics::gravity = Vec3(0.0f);
    GameObject* pusher = Object("Pusher", Vec3(0.0f));
    AddBox(pusher);
    Rigidbody* kin = AddBody(pusher);
    kin->isKinematic = true;
    GameObject* crate = Object("Crate", Vec3(1.5f, 0, 0));
    AddBox(crate);
    Rigidbody* rb = AddBody(crate);
    rb->drag = 0;

    for (int i = 0; i < 40; ++i) {
        { Vec3 p = pusher->transform().localPosition(); p.x += 0.05f; pusher->transform().SetLocalPosition(p); } // 2.5 units per second
        PhysicsSteps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(pusher->transform().position().y, 0.0f, 1e-6f); // not moved by the physics
    EXPECT_GT(crate->transform().position().x, 2.4f);           // pushed ahead of it
    EXPECT_GT(rb->velocity().x, 1.0f);
}

TEST_F(RigidbodyTest, ReleasedKinematicBodyFallsFreelyFromWhereItStands) {
    GameObject* go = Object("Pole", Vec3(0, 10, 0));
    AddBox(go);
    Rigidbody* rb = AddBody(go);
    rb->isKinematic = true;
    PhysicsSteps(20);
    EXPECT_EQ(go->transform().position(), Vec3(0, 10, 0)); // gravity does not move it
    go->transform().SetLocalPosition(Vec3(3, 12, 0));         // moved while kinematic
    PhysicsSteps(5);

    rb->isKinematic = false;
    const int n = 25;
    PhysicsSteps(n);
    // Semi-implicit Euler from rest: v_k = k·g·dt, y_n = y0 + g·dt²·n(n + 1)/2.
    float g = Physics::gravity.y;
    EXPECT_NEAR(rb->velocity().y, n * g * kDt, 1e-4f);
    EXPECT_NEAR(go->transform().position().y, 12 + g * kDt * kDt * n * (n + 1) / 2, 1e-3f);
    EXPECT_NEAR(go->transform().position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotDriftWhenHit) {
    Physics::gravity = Vec3(0.0f);
    GameObject* target = Object("Target", Vec3(0.0f));
    target->transform().SetEulerAngles(Vec3(0, 30, 0));
    Quat rotation = target->transform().rotation();
    AddBox(target);
    Rigidbody* rb = AddBody(target);
    rb->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation;
    // Thrown at it off centre and at an angle, so the hit pushes along x and twists.
    GameObject* ball = Object("Ball", Vec3(3, 0.3f, 3));
    AddSphere(ball, 0.5f);
    Rigidbody* thrown = AddBody(ball);
    thrown->SetVelocity(Vec3(-4, 0, -4));

    PhysicsSteps(100);
    Vec3 p = target->transform().position();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_NE(p.z, 0.0f); // a free axis did move
    Quat q = target->transform().rotation();
    EXPECT_EQ(q.x, rotation.x);
    EXPECT_EQ(q.y, rotation.y);
    EXPECT_EQ(q.z, rotation.z);
    EXPECT_EQ(q.w, rotation.w);
    EXPECT_EQ(rb->velocity().x, 0.0f);

    // Freeing every constraint lets it move along x again.
    rb->constraints = RigidbodyConstraints::None;
    rb->SetVelocity(Vec3(1, 0, 0));
    PhysicsSteps(10);
    EXPECT_GT(target->transform().position().x, 0.1f);
}

TEST_F(RigidbodyTest, FrozenRotationAxesTurnOnlyAboutTheFreeOne) {
    GameObject* go = Object("Spinner", Vec3(0.0f));
    AddBox(go);
    Rigidbody* rb = AddBody(go, false);
    rb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    rb->AddTorque(Vec3(5, 5, 5), ForceMode::VelocityChange);
    PhysicsSteps(10);
    Vec3 w = rb->angularVelocity();
    EXPECT_EQ(w.x, 0.0f);
    EXPECT_EQ(w.z, 0.0f);
    EXPECT_NEAR(w.y, 5.0f, 1e-4f);
    Vec3 up = go->transform().up();
    EXPECT_NEAR(up.y, 1.0f, 1e-5f); // turned about y only
}

TEST_F(RigidbodyTest, StepsWithTheFramesFixedStepsAndStopsAtTimeScaleZero) {
    GameObject* go = Object("Body", Vec3(0.0f));
    Rigidbody* rb = AddBody(go);
    int steps = 0;
    for (int i = 0; i < 30; ++i) {
        Step(1, 1.0f / 60);
        steps += engine->LastFixedSteps();
    }
    EXPECT_EQ(steps, 25);
    EXPECT_NEAR(rb->velocity().y, steps * Physics::gravity.y * kDt, 1e-4f);

    Time::timeScale = 0;
    Vec3 before = go->transform().position();
    Step(10, 1.0f / 60);
    Time::timeScale = 1;
    EXPECT_EQ(go->transform().position(), before);
}

TEST_F(RigidbodyTest, DynamicBodyMovedByCodeIsPutThereAndKeepsItsVelocity) {
    GameObject* go = Object("Body", Vec3(0.0f));
    Rigidbody* rb = AddBody(go, false);
    rb->SetVelocity(Vec3(1, 0, 0));
    PhysicsSteps(5);
    go->transform().SetPosition(Vec3(0, 0, 50));
    PhysicsSteps(1);
    EXPECT_NEAR(go->transform().position().z, 50.0f, 1e-5f);
    EXPECT_NEAR(go->transform().position().x, 1 * kDt, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-6f);
}

} // namespace
} // namespace sb
