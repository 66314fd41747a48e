// The behaviours of obstacles, track segments and bonus objects, driven by real
// trigger volumes in a physics world.
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/helpers/PhysicsFixture.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/generation/BonusTarget.h"
#include "game/generation/BonusTargetGroup.h"
#include "game/generation/CameraOpacityOverride.h"
#include "game/generation/ObstacleEnablerDisabler.h"
#include "game/generation/OrientationDetector.h"
#include "game/generation/TrackSpawner.h"
#include "game/generation/TriggerableObstacle.h"
#include "game/projectile/Bullet.h"
#include "game/projectile/Shuriken.h"

namespace sb::test {
namespace {

// Drives the obstacle, track and bonus behaviours with real colliders instead of calling their
// handlers. A test places a trigger volume or a blade, moves it by its transform, runs physics
// steps so that contacts are noticed, and then checks layers, activity, materials or velocities.
// The step after a move matters, since the behaviours react to contacts found during a step. The
// layer numbers given names in SetUp are the ones the tests put on their objects.
class ObstacleBehavioursTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Physics::gravity = Vec3(0.0f);
        Layers::SetLayerName(0, "Default");
        Layers::SetLayerName(8, "Shuriken");
        Layers::SetLayerName(9, "Obstacle");
        Layers::SetLayerName(10, "Track");
        Layers::SetLayerName(13, "Bonus");
    }
    // A kinematic trigger volume: it senses static colliders as it moves.
    GameObject* Volume(const std::string& name, Vec3 position, Vec3 size) {
        GameObject* v = Object(name, position);
        AddBody(v, false)->isKinematic = true;
        AddBox(v, size, true);
        return v;
    }
    // A blade on "Shuriken": a kinematic sphere carrying a Shuriken.
    GameObject* Blade(Vec3 position, bool flat = true) {
        // The blade is kinematic, so a test can place it by hand and it stays there. The flat
        // argument sets the orientation that the gate reads.
        GameObject* b = Object("Blade", position);
        b->SetLayer(8);
        AddBody(b, false)->isKinematic = true;
        AddSphere(b, 0.5f);
        b->AddComponent<Shuriken>()->isHorizontalOrientation = flat;
        return b;
    }
    // An object with a Bullet and no body or collider, for behaviours that only read the Bullet's
    // state.
    Bullet* Carrier() {
        GameObject* c = Object("Carrier", Vec3(0.0f));
        return c->AddComponent<Bullet>();
    }
};

TEST_F(ObstacleBehavioursTest, TrackSpawnerMovesOnlyTrackSegmentsThreeLengthsOn) {
    BoxCollider* segment = Box("Segment", {0, 0, 100}, {5, 1, 10});
    segment->gameObject().SetLayer(10);
    BoxCollider* block = Box("Block", {0, 0, 100}, {1, 1, 1});
    block->gameObject().SetLayer(9);
    Volume("Spawner", {0, 0, 100}, {2, 2, 2})->AddComponent<TrackSpawner>();
    PhysicsSteps(1);
    // Three lengths are 806.1 units, or 268.7 each, so a segment at 100 lands at 906.1. The block
    // touches the same volume but is not on the track layer and stays.
    EXPECT_NEAR(segment->transform().position().z, 906.1f, 1e-3f);
    EXPECT_FLOAT_EQ(block->transform().position().z, 100.0f);
}

TEST_F(ObstacleBehavioursTest, ObstacleSwitchOffDeactivatesObstaclesThatLeaveTheVolume) {
    BoxCollider* obstacle = Box("Block", {0, 0, 0});
    obstacle->gameObject().SetLayer(9);
    BoxCollider* track = Box("Segment", {0, 0, 0});
    track->gameObject().SetLayer(10);
    GameObject* volume = Volume("Disabler", {0, 0, 0}, {4, 4, 4});
    volume->AddComponent<ObstacleEnablerDisabler>()->ObstacleLayerName = "Obstacle";
    // The overlap has to be registered before the volume moves away, as there can be no exit
    // without an earlier contact. Being inside must not switch the obstacle off.
    PhysicsSteps(2);
    EXPECT_TRUE(obstacle->gameObject().activeSelf());
    // At z 20 the volume reaches back only to 18, clear of the unit boxes at the origin. Both
    // boxes leave it, so the layer name alone decides which one is switched off.
    volume->transform().SetLocalPosition({0, 0, 20});
    PhysicsSteps(1);
    EXPECT_FALSE(obstacle->gameObject().activeSelf());
    EXPECT_TRUE(track->gameObject().activeSelf());
}

TEST_F(ObstacleBehavioursTest, FallingPoleSitsOnDefaultOnlyDuringTheGracePeriod) {
    GameObject* pole = Object("FallingPole", {0, 0, 50});
    pole->SetLayer(9);
    auto* trigger = pole->AddComponent<TriggerableObstacle>();
    // The pole has no bullet set for this step. The behaviour must cope with the null and not
    // touch the layer.
    PhysicsSteps(1);
    EXPECT_EQ(pole->layer(), 9) << "no carrier: the layer is left alone";
    Bullet* carrier = Carrier();
    trigger->bullet = carrier;
    // While the flag is set the pole sits on layer 0, and once it is cleared the pole returns to
    // layer 9. The layer follows the flag step by step in both directions.
    carrier->onBreathTime = true;
    PhysicsSteps(1);
    EXPECT_EQ(pole->layer(), 0);
    carrier->onBreathTime = false;
    PhysicsSteps(1);
    EXPECT_EQ(pole->layer(), 9);
}

TEST_F(ObstacleBehavioursTest, FallingPoleMovesItsTriggerAtTheThirdFrameEndAndFallsWhenTheBladeEnters) {
    // The pole's template sets the body and the trigger; the clone keeps the references.
    GameObject* tmpl = world().CreateTemplate("FallingPole");
    auto* body = tmpl->AddComponent<Rigidbody>();
    body->isKinematic = true;
    // Gravity is off for the body, so the velocity checked at the end comes from the push alone.
    body->useGravity = false;
    auto* capsule = tmpl->AddComponent<CapsuleCollider>();
    capsule->SetTrigger(true);
    capsule->SetRadius(1);
    auto* pole = tmpl->AddComponent<TriggerableObstacle>();
    pole->LayerToDetect = "Shuriken";
    pole->TriggerPos = {0, 0, -10};
    *static_cast<Ref<Rigidbody>*>(TriggerableObstacle::StaticClass()->FindField("rb")->Address(pole)) = body;
    GameObject* clone = world().Instantiate(*tmpl);
    clone->transform().SetPosition({0, 0, 50});
    // The components are taken from the clone, since it is the clone that moves and falls while
    // the template keeps its own values.
    auto* cloneCapsule = clone->GetComponent<CapsuleCollider>();
    auto* cloneBody = clone->GetComponent<Rigidbody>();

    Step(2);
    // After two frame ends the trigger is still at its authored centre; the next one moves it to
    // TriggerPos. The body stays kinematic through this, so moving the trigger does not make the
    // pole fall.
    EXPECT_EQ(cloneCapsule->center(), Vec3(0.0f));
    Step(1);
    EXPECT_EQ(cloneCapsule->center(), Vec3(0, 0, -10));
    EXPECT_TRUE(cloneBody->isKinematic);

    // The pole stands at 50 and its trigger centre is shifted by −10, so the blade at 40 meets the
    // moved trigger well ahead of the pole itself.
    Blade({0, 0, 40});
    PhysicsSteps(2);
    EXPECT_FALSE(cloneBody->isKinematic);
    // One step of (−20000, −10000, 0) on 1 kg: 400 units per second sideways, 200 down.
    EXPECT_NEAR(cloneBody->velocity().x, -400.0f, 1e-2f);
    EXPECT_NEAR(cloneBody->velocity().y, -200.0f, 1e-2f);
}

TEST_F(ObstacleBehavioursTest, OrientationGateShowsTheVariantOfTheFirstTouchOnly) {
    GameObject* gate = Object("Gate", {0, 0, 0});
    AddBox(gate, Vec3(4.0f), true);
    GameObject* horizontal = Object("Horizontal", {0, 0, 0}, &gate->transform());
    GameObject* vertical = Object("Vertical", {0, 0, 0}, &gate->transform());
    horizontal->SetLayer(9);
    vertical->SetLayer(9);
    auto* detector = gate->AddComponent<OrientationDetector>();
    detector->horizontal = horizontal;
    detector->vertical = vertical;

    // The blade starts outside the gate, which reaches 2 units from the origin, and not flat. The
    // move to the origin is then its first entry.
    GameObject* blade = Blade({0, 0, -10}, false);
    PhysicsSteps(1);
    blade->transform().SetLocalPosition({0, 0, 0});
    PhysicsSteps(1);
    EXPECT_TRUE(vertical->activeSelf());
    EXPECT_FALSE(horizontal->activeSelf());
    // The variant that was not chosen is switched off and also taken off the obstacle layer, while
    // the chosen one keeps layer 9.
    EXPECT_EQ(horizontal->layer(), 0);
    EXPECT_EQ(vertical->layer(), 9);

    // Out, flat, and in again: nothing changes.
    blade->transform().SetLocalPosition({0, 0, -10});
    PhysicsSteps(1);
    // The orientation is changed while the blade is outside, so the second entry would pick the
    // other variant if the gate still listened.
    blade->GetComponent<Shuriken>()->isHorizontalOrientation = true;
    blade->transform().SetLocalPosition({0, 0, 0});
    PhysicsSteps(1);
    EXPECT_TRUE(vertical->activeSelf());
    EXPECT_FALSE(horizontal->activeSelf());
    EXPECT_EQ(vertical->layer(), 9);
}

TEST_F(ObstacleBehavioursTest, OrientationGateIgnoresAnythingButABlade) {
    GameObject* gate = Object("Gate", {0, 0, 0});
    AddBox(gate, Vec3(4.0f), true);
    GameObject* horizontal = Object("Horizontal", {0, 0, 0}, &gate->transform());
    auto* detector = gate->AddComponent<OrientationDetector>();
    detector->horizontal = horizontal;
    GameObject* rock = Volume("Rock", {0, 0, 0}, Vec3(1.0f));
    // The rock is on the blade's layer but carries no Shuriken component, so the layer alone must
    // not trigger the gate.
    rock->SetLayer(8);
    PhysicsSteps(2);
    EXPECT_FALSE(detector->IsSliced());
    EXPECT_TRUE(horizontal->activeSelf());
}

TEST_F(ObstacleBehavioursTest, CameraVolumeMakesObstaclesTransparentButSparesFallingPoles) {
    Material solid, glass;
    auto obstacle = [&](const std::string& name, int layer) {
        BoxCollider* box = Box(name, {0, 0, 0});
        box->gameObject().SetLayer(layer);
        box->gameObject().AddComponent<MeshFilter>();
        auto* r = box->gameObject().AddComponent<MeshRenderer>();
        r->SetMaterial(&solid);
        return r;
    };
    MeshRenderer* block = obstacle("Block", 9);
    // The name only begins with FallingPole, so the exemption has to work for longer names too.
    // The pole is on the same layer as the block, which leaves the name as the difference.
    MeshRenderer* pole = obstacle("FallingPole Long", 9);
    MeshRenderer* track = obstacle("Segment", 10);
    auto* overrideVolume = Volume("Camera Volume", {0, 0, 0}, Vec3(3.0f))->AddComponent<CameraOpacityOverride>();
    overrideVolume->transparentObsMat = &glass;
    overrideVolume->obstacleLayer = "Obstacle";
    // The three boxes lie inside the volume from the start, so one step is enough for the
    // contacts.
    PhysicsSteps(1);
    EXPECT_EQ(block->sharedMaterial.Get(), &glass);
    EXPECT_EQ(pole->sharedMaterial.Get(), &solid);
    EXPECT_EQ(track->sharedMaterial.Get(), &solid);
}

TEST_F(ObstacleBehavioursTest, BonusTargetFiresSliceOnEveryBladeEntryAndLogsAMissingAnimator) {
    GameObject* fruit = Object("Fruit", {0, 0, 0});
    AddBox(fruit, Vec3(1.0f), true);
    auto* anim = fruit->AddComponent<Animator>();
    AnimationClip slice;
    slice.name = "Split";
    // The clip's name and its trigger differ on purpose: finding the clip called Split shows that
    // it was started by the trigger Slice.
    slice.trigger = "Slice";
    slice.length = 0.1f;
    anim->clips.push_back(slice);
    auto* target = fruit->AddComponent<BonusTarget>();
    GameEvent sliced; // the bonus sound listens here
    sliced.SetResponse(EventCallback{});
    target->slicedEvent = &sliced;
    GameObject* bare = Object("Bare", {10, 0, 0});
    AddBox(bare, Vec3(1.0f), true);
    auto* bareTarget = bare->AddComponent<BonusTarget>();
    bareTarget->ShurikenLayer = "Shuriken";

    GameObject* blade = Blade({0, 0, -10});
    PhysicsSteps(1);
    // The blade is still far away, so the missing Animator is reported at the start and not on
    // contact.
    EXPECT_EQ(errors, std::vector<std::string>{"Bonus target missing Animator"});
    blade->transform().SetLocalPosition({0, 0, 0});
    PhysicsSteps(1);
    EXPECT_TRUE(target->IsSliced);
    EXPECT_EQ(sliced.RaiseCount(), 1);
    ASSERT_NE(anim->CurrentClip(), nullptr);
    EXPECT_EQ(anim->CurrentClip()->name, "Split");

    blade->transform().SetLocalPosition({10, 0, 0});
    PhysicsSteps(1);
    EXPECT_TRUE(bareTarget->IsSliced);
    // Being hit without an Animator still marks the target as sliced and adds no second error
    // line.
    EXPECT_EQ(errors.size(), 1u);
}

// One group size and carrier speed. The expected move is the speed times a step of 0.02 s, so a
// speed of 150 gives 3 units per step.
struct PushCase {
    const char* name;
    int children;
    float carrierSpeed;
    float expectedStepMove; // per physics step once the push has built up for 1 s
    friend void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }
};

class BonusGroupPushTest : public ObstacleBehavioursTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(BonusGroupPushTest, PushGrowsWithTheStayAndIsCappedByAThirdOfTheCarrierSpeed) {
    const PushCase& c = GetParam();
    GameObject* group = Object("Group", {0, 0, 0});
    for (int i = 0; i < c.children; ++i) Object("Fruit", {0, 0, static_cast<float>(-5 * i)}, &group->transform());
    auto* push = group->AddComponent<BonusTargetGroup>();
    // The volume reaches 2000 units either way, so a carrier at 500 units per second is still
    // inside after the 51 steps that are measured.
    AddBox(group, {10, 10, 4000}, true);
    ContactLog* log = Watch(group);

    GameObject* carrier = Object("Carrier", {0, 0, 0});
    Rigidbody* body = AddBody(carrier, false);
    body->SetVelocity({0, 0, c.carrierSpeed});
    // The collider sits on a child while the body is on the carrier above it, so the group has to
    // find the speed on the contact's body and not on the touched object.
    AddSphere(Object("Blade", {0, 0, 0}, &carrier->transform()), 0.5f);

    PhysicsSteps(50);
    // The division is between whole numbers: 7 / 10 is 0, so seven children give 3 × 50 = 150, and
    // thirty give 3 − 3 = 0 and no push.
    const float perChildStep = static_cast<float>(3 - c.children / 10) * 50.0f;
    // The stored speed grows by 0.02 × 150 = 3 with each stay and is not capped itself. With a
    // carrier at 300 it passes 100, yet the group moves at only 100.
    EXPECT_NEAR(push->fruitMoveSpeed, static_cast<float>(log->stays) * 0.02f * perChildStep, 1e-3f);
    const float before = group->transform().position().z;
    PhysicsSteps(1);
    EXPECT_NEAR(group->transform().position().z - before, c.expectedStepMove, 1e-3f);
    // The list of fruits holds one entry for each child, though the test never filled it.
    ASSERT_EQ(push->bonusFruits.size(), static_cast<size_t>(c.children));

    // At x 100 the carrier is far outside the volume, which is 5 wide to either side. Leaving must
    // drop the built-up speed to zero at once.
    carrier->transform().SetLocalPosition({100, 0, 0});
    body->SetVelocity(Vec3(0.0f));
    PhysicsSteps(1);
    EXPECT_EQ(push->fruitMoveSpeed, 0.0f);
}

// 7 children: about 150 after a second; capped at 150 by a carrier above 450, at 100 by one at 300.
INSTANTIATE_TEST_SUITE_P(Groups, BonusGroupPushTest,
                         ::testing::Values(PushCase{"SevenChildrenFastCarrier", 7, 500, 150.0f * 0.02f},
                                           PushCase{"SevenChildrenCarrierAt300", 7, 300, 100.0f * 0.02f},
                                           PushCase{"ThirtyChildrenNeverMove", 30, 500, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObstacleBehavioursTest, SlowMoTransitionEasesDragAndIgnoresASecondStart) {
    GameObject* group = Object("Group", {0, 0, 0});
    auto* push = group->AddComponent<BonusTargetGroup>();
    Rigidbody* body = AddBody(Object("Carrier", {0, 0, 0}), false);
    body->drag = 1;
    push->StartRoutine(push->SlowMoTransition(0.5f, body, 1, 3));
    // The flag is up before any frame was stepped, so the routine runs to its first wait inside
    // StartRoutine. That is what lets the second start see it.
    EXPECT_TRUE(push->isTransitioning);
    // If this second routine ran, the drag would end near 20 instead of near 3.
    push->StartRoutine(push->SlowMoTransition(0.5f, body, 10, 20)); // ends at once
    // Sixty steps of 0.02 s make 1.2 s, well past the half second of the transition.
    Step(60, 0.02f);
    EXPECT_FALSE(push->isTransitioning);
    // The last value set is short of `to`: elapsed 0.48 of 0.5.
    EXPECT_NEAR(body->drag, 1 + 2 * (0.48f / 0.5f), 1e-3f);
}

} // namespace
} // namespace sb::test
