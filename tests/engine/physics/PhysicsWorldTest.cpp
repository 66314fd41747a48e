// Contacts, trigger volumes and the layer-pair switch, seen through the notifications.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/BulletMemory.h"
#include "engine/scene/World.h"
#include "helpers/PhysicsFixture.h"

namespace sb {
namespace {

using test::ContactLog;
using test::PhysicsFixture;

std::vector<std::string> heard;

// Bound, hearing only stays.
class StayEar : public Component {
    SB_CLASS(StayEar)
public:
    std::string tag;
    std::function<void()> onStay;

protected:
    void OnTriggerStay(Collider&) override {
        heard.push_back(tag);
        if (onStay) onStay();
    }
};
SB_REGISTER(StayEar, Component)
void StayEar::Bind(ClassBinder<StayEar>&) {}

// Bound, with its hook from a base that is not.
class EnterEarBase : public Component {
protected:
    void OnTriggerEnter(Collider&) override { heard.push_back("inherited enter"); }
};
class InheritedEar : public EnterEarBase {
    SB_CLASS(InheritedEar)
};
SB_REGISTER(InheritedEar, Component)
void InheritedEar::Bind(ClassBinder<InheritedEar>&) {}

// Bound, with no physics hook.
class Deaf : public Component {
    SB_CLASS(Deaf)
};
SB_REGISTER(Deaf, Component)
void Deaf::Bind(ClassBinder<Deaf>&) {}

class PhysicsWorldTest : public PhysicsFixture {
protected:
    // A static trigger volume of size 2 at the origin, and a sphere of radius 0.5 flying
    // along +x at 5 units per second from x = -5.05: 0.1 per step, never exactly on an
    // edge. The volume and the sphere overlap while |x| < 1.5 at the start of a step.
    void MakeGateAndRunner() {
        gate = Box("Gate", Vec3(0.0f), Vec3(2.0f), true);
        gateLog = Watch(&gate->gameObject());
        runner = Object("Runner", Vec3(-5.05f, 0, 0));
        AddSphere(runner, 0.5f);
        runnerBody = AddBody(runner, false);
        runnerBody->SetVelocity(Vec3(5, 0, 0));
        runnerLog = Watch(runner);
    }

    // The same sphere at rest in the middle of the volume.
    void MakeRunnerInsideGate() {
        MakeGateAndRunner();
        runner->transform().SetLocalPosition(Vec3(0.0f));
        runnerBody->SetVelocity(Vec3(0.0f));
    }

    BoxCollider* gate = nullptr;
    ContactLog* gateLog = nullptr;
    GameObject* runner = nullptr;
    Rigidbody* runnerBody = nullptr;
    ContactLog* runnerLog = nullptr;
};

TEST_F(PhysicsWorldTest, BodyPassingThroughAVolumeEntersStaysEachStepAndExitsOnce) {
    MakeGateAndRunner();
    PhysicsSteps(120);
    // 30 steps start overlapping (x from -1.45 to 1.45): the first enters, 29 stay.
    for (ContactLog* log : {gateLog, runnerLog}) {
        EXPECT_EQ(log->enters, 1);
        EXPECT_EQ(log->stays, 29);
        EXPECT_EQ(log->exits, 1);
        EXPECT_EQ(log->collisions, 0); // a trigger stops nothing and is no contact
        ASSERT_EQ(log->lines.size(), 31u);
        EXPECT_EQ(log->lines.front().substr(0, 5), "enter");
        EXPECT_EQ(log->lines.back().substr(0, 4), "exit");
    }
    EXPECT_EQ(gateLog->lines.front(), "enter Runner");
    EXPECT_EQ(runnerLog->lines.front(), "enter Gate");
    EXPECT_NEAR(runnerBody->velocity().x, 5.0f, 1e-5f);
}

TEST_F(PhysicsWorldTest, TriggersNeedABodyOnOneSide) {
    // Two static colliders never report each other; a kinematic body does.
    BoxCollider* volume = Box("Volume", Vec3(0.0f), Vec3(4.0f), true);
    ContactLog* log = Watch(&volume->gameObject());
    Box("Wall", Vec3(0.5f, 0, 0));
    PhysicsSteps(3);
    EXPECT_EQ(log->enters, 0);

    GameObject* mover = Object("Mover", Vec3(-0.5f, 0, 0));
    AddBox(mover);
    AddBody(mover)->isKinematic = true;
    PhysicsSteps(3);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"enter Mover", "stay Mover", "stay Mover"}));
}

TEST_F(PhysicsWorldTest, ContactEnterIsReportedOncePerTouchToBothSides) {
    BoxCollider* floor = Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    ContactLog* floorLog = Watch(&floor->gameObject());
    GameObject* crate = Object("Crate", Vec3(0, 1, 0));
    BoxCollider* crateBox = AddBox(crate);
    Rigidbody* rb = AddBody(crate);
    ContactLog* crateLog = Watch(crate);
    PhysicsSteps(100);

    EXPECT_EQ(crateLog->lines, (std::vector<std::string>{"collision Floor"}));
    EXPECT_EQ(floorLog->lines, (std::vector<std::string>{"collision Crate"}));
    EXPECT_EQ(floorLog->last.collider, crateBox);
    EXPECT_EQ(floorLog->last.rigidbody, rb);
    EXPECT_EQ(floorLog->last.thisCollider, floor);
    ASSERT_GT(floorLog->last.contactCount, 0);
    // Normals point from the other collider towards the receiver's.
    EXPECT_LT(floorLog->last.contacts[0].normal.y, -0.9f);
    EXPECT_GT(crateLog->last.contacts[0].normal.y, 0.9f);
    EXPECT_GT(crateLog->last.relativeVelocity.y, 2.0f); // the floor "rises" towards the falling crate
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, ChildColliderContactReachesTheBodysComponents) {
    BoxCollider* floor = Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    ContactLog* floorLog = Watch(&floor->gameObject());
    GameObject* carrier = Object("Carrier", Vec3(0, 1.5f, 0));
    Rigidbody* rb = AddBody(carrier);
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    ContactLog* carrierLog = Watch(carrier);
    BoxCollider* blade = Box("Blade", Vec3(0, 0, 2), Vec3(1.0f), false, &carrier->transform());
    ContactLog* bladeLog = Watch(&blade->gameObject());
    EXPECT_EQ(blade->attachedRigidbody(), rb);

    PhysicsSteps(100);
    EXPECT_EQ(carrierLog->lines, (std::vector<std::string>{"collision Floor"}));
    EXPECT_EQ(bladeLog->lines, (std::vector<std::string>{"collision Floor"}));
    EXPECT_EQ(carrierLog->last.thisCollider, blade);
    // The floor hears of the carrier (the other body's object) through the blade.
    EXPECT_EQ(floorLog->lines, (std::vector<std::string>{"collision Carrier"}));
    EXPECT_EQ(floorLog->last.collider, blade);
    // The blade rests on the floor where it hangs from the carrier.
    EXPECT_NEAR(carrier->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(blade->transform().position().z, 2.0f, 1e-4f);
}

// Pushes its body along +z with a force re-applied at every physics tick, as a held
// finger pushes the carrier.
class Presser : public Component {
public:
    Rigidbody* body = nullptr;
    float force = 0;

protected:
    void FixedUpdate() override { body->AddForce(Vec3(0, 0, force)); }
};

// A carrier that moves only along z presses its blade against a box turned by `turn`
// degrees about y. Bullet's solver stops a body that would reach a surface within the
// step exactly at it, so the blade may rest with its points a hair outside the face.
struct PressCase {
    const char* name;
    float turn;
    friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};
class PressedContacts : public PhysicsFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressedContacts, BeginAtTheFirstTouchLastEachStepOfThePressAndEndWhenTheBodyLeaves) {
    Physics::gravity = Vec3(0.0f);
    BoxCollider* wall = Box("Wall", Vec3(0.3f, 0, 3), Vec3(1.8f));
    wall->transform().SetLocalEulerAngles(Vec3(0, GetParam().turn, 0));
    ContactLog* wallLog = Watch(&wall->gameObject());
    GameObject* carrier = Object("Carrier", Vec3(0.0f));
    Rigidbody* rb = AddBody(carrier, false);
    rb->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY |
                      RigidbodyConstraints::FreezeRotation;
    rb->mass = 10;
    rb->drag = 1;
    rb->SetVelocity(Vec3(0, 0, 0.2f));
    auto* presser = carrier->AddComponent<Presser>();
    presser->body = rb;
    presser->force = 20;
    ContactLog* log = Watch(carrier);
    AddSphere(Object("Blade", Vec3(0, 0, 1.2f), &carrier->transform()), 0.2f);

    PhysicsSteps(150); // there within a second, then pressed
    ASSERT_EQ(log->lines, (std::vector<std::string>{"collision Wall"}));
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f) << "held by the wall";
    const int stays = log->collisionStays;
    PhysicsSteps(50);
    EXPECT_EQ(log->collisionStays, stays + 50) << "the contact lasts as long as the press";
    EXPECT_EQ(wallLog->collisionStays, log->collisionStays) << "both sides hear it";
    EXPECT_EQ(log->lastStay.collider, wall);
    EXPECT_GT(log->lastStay.contactCount, 0);

    presser->force = 0; // backing off
    rb->SetVelocity(Vec3(0, 0, -1));
    PhysicsSteps(2);
    const int afterLeaving = log->collisionStays;
    PhysicsSteps(20);
    EXPECT_EQ(log->collisionStays, afterLeaving);
    presser->force = 20; // and back: a contact anew
    PhysicsSteps(150);
    EXPECT_EQ(log->collisions, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, PressedContacts,
                         ::testing::Values(PressCase{"FacingIt", 0}, PressCase{"TurnedTenDegrees", 10},
                                           PressCase{"TurnedFortyFiveDegrees", 45}),
                         ::sb::test::NamedByPrint());

TEST_F(PhysicsWorldTest, MovedChildColliderCollidesWhereItIsNow) {
    Physics::gravity = Vec3(0.0f);
    BoxCollider* wall = Box("Wall", Vec3(5, 0, 0));
    ContactLog* wallLog = Watch(&wall->gameObject());
    BoxCollider* gateBox = Box("Gate", Vec3(0, 0, 5), Vec3(1.0f), true);
    ContactLog* gateLog = Watch(&gateBox->gameObject());
    GameObject* carrier = Object("Carrier", Vec3(0.0f));
    AddBody(carrier)->constraints = RigidbodyConstraints::FreezeAll;
    ContactLog* carrierLog = Watch(carrier);
    BoxCollider* part = Box("Part", Vec3(0.0f), Vec3(1.0f), false, &carrier->transform());
    PhysicsSteps(5);
    EXPECT_TRUE(carrierLog->lines.empty());

    part->transform().SetLocalPosition(Vec3(5, 0, 0)); // into the wall
    PhysicsSteps(1);
    EXPECT_EQ(carrierLog->lines, (std::vector<std::string>{"collision Wall"}));
    EXPECT_EQ(wallLog->lines, (std::vector<std::string>{"collision Carrier"}));
    EXPECT_TRUE(Physics::OverlapCapsule(Vec3(0.0f), Vec3(0.0f), 0.1f).empty()); // nothing left at the old place

    part->transform().SetLocalPosition(Vec3(0, 0, 5)); // into the volume
    PhysicsSteps(1);
    EXPECT_EQ(gateLog->lines, (std::vector<std::string>{"enter Part"}));
    EXPECT_EQ(carrierLog->lines.back(), "enter Gate");
    EXPECT_EQ(carrier->transform().position(), Vec3(0.0f));
}

TEST_F(PhysicsWorldTest, LayerSwitchStopsContactsOfPairsAlreadyTouching) {
    const int projectile = 8, obstacle = 9;
    BoxCollider* floor = Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    floor->gameObject().SetLayer(obstacle);
    GameObject* carrier = Object("Carrier", Vec3(0, 1, 0)); // the body's own object stays on layer 0
    Rigidbody* rb = AddBody(carrier);
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    ContactLog* log = Watch(carrier);
    BoxCollider* blade = Box("Blade", Vec3(0.0f), Vec3(1.0f), false, &carrier->transform());
    blade->gameObject().SetLayer(projectile);
    PhysicsSteps(60);
    ASSERT_EQ(log->collisions, 1);
    ASSERT_NEAR(carrier->transform().position().y, 0.5f, 0.02f);

    Physics::IgnoreLayerCollision(projectile, obstacle);
    PhysicsSteps(20);
    EXPECT_LT(carrier->transform().position().y, 0.0f); // falling through
    EXPECT_LT(rb->velocity().y, -1.0f);

    // On again, many times over (the last switch wins), while inside the floor.
    for (int i = 0; i < 5; ++i) {
        Physics::IgnoreLayerCollision(projectile, obstacle, false);
        Physics::IgnoreLayerCollision(projectile, obstacle, true);
    }
    Physics::IgnoreLayerCollision(projectile, obstacle, false);
    PhysicsSteps(1);
    EXPECT_EQ(log->collisions, 2);
}

TEST_F(PhysicsWorldTest, LayerSwitchActsOnEachPartOfABody) {
    // Two parts on different layers: with the blade's layer off, the hull still lands.
    const int projectile = 8, obstacle = 9;
    Box("Floor", Vec3(0, -5, 0), Vec3(20, 10, 20))->gameObject().SetLayer(obstacle);
    GameObject* carrier = Object("Carrier", Vec3(0, 0.5f, 0));
    AddBody(carrier)->constraints = RigidbodyConstraints::FreezeRotation;
    Box("Blade", Vec3(0.0f), Vec3(1.0f), false, &carrier->transform())->gameObject().SetLayer(projectile);
    Box("Hull", Vec3(0, 2, 3), Vec3(1.0f), false, &carrier->transform()); // 2 higher, on layer 0
    PhysicsSteps(30);
    ASSERT_NEAR(carrier->transform().position().y, 0.5f, 0.02f); // on the blade

    Physics::IgnoreLayerCollision(projectile, obstacle);
    PhysicsSteps(60);
    EXPECT_NEAR(carrier->transform().position().y, -1.5f, 0.02f); // on the hull
}

TEST_F(PhysicsWorldTest, LayerSwitchEndsAndRestartsATriggerOverlap) {
    MakeRunnerInsideGate();
    gate->gameObject().SetLayer(9);
    runner->SetLayer(8);
    PhysicsSteps(3);
    EXPECT_EQ(gateLog->lines, (std::vector<std::string>{"enter Runner", "stay Runner", "stay Runner"}));

    Physics::IgnoreLayerCollision(8, 9);
    PhysicsSteps(3);
    EXPECT_EQ(gateLog->exits, 1);
    EXPECT_EQ(gateLog->stays, 2);

    Physics::IgnoreLayerCollision(8, 9, false);
    PhysicsSteps(2);
    EXPECT_EQ(gateLog->enters, 2);
    EXPECT_EQ(gateLog->stays, 3);
}

// Bullet keeps every pair of its list up at every step: pairs that can never answer
// (nothing to push, layers that never meet) stay out of it, and come in when a change
// lets them answer.
TEST_F(PhysicsWorldTest, PairsThatCanNeverAnswerStayOutOfBulletsPairListUntilTheyCan) {
    Box("Block", Vec3(0.0f), Vec3(4.0f, 2.0f, 4.0f));
    GameObject* mover = Object("Mover", Vec3(0, 1.49f, 0)); // resting on the block once it falls
    AddSphere(mover, 0.5f);
    Rigidbody* body = AddBody(mover);
    ContactLog* log = Watch(mover);
    auto pairs = [&] { return physics->BulletWorld().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(); };

    body->isKinematic = true; // a kinematic body over a static block: nothing to push
    PhysicsSteps(2);
    EXPECT_EQ(pairs(), 0);

    body->isKinematic = false;
    PhysicsSteps(1);
    EXPECT_EQ(pairs(), 1);
    EXPECT_EQ(log->collisions, 1);

    Physics::IgnoreLayerCollision(0, 0);
    PhysicsSteps(2);
    EXPECT_EQ(pairs(), 0);

    Physics::IgnoreLayerCollision(0, 0, false);
    PhysicsSteps(1);
    EXPECT_EQ(pairs(), 1);
    EXPECT_EQ(log->collisions, 2);
}

// Bullet never refits a sleeping static collider's box: a body's own box, padded by the
// contact threshold and the tree's margin, is what reaches it. One the layer refits (at
// a world's first step, after a layer switch, after a resize) keeps its bare box too;
// padded as well, it held a pair with every body passing near it, which Bullet tested
// at every step for contacts it could not have.
TEST_F(PhysicsWorldTest, AStaticColliderRefittedByTheLayerPairsOnlyWithBodiesThatReachIt) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider&)> refit;
    };
    auto pairs = [&] { return physics->BulletWorld().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(); };
    // In this order: only the first case has the world's first step.
    for (const Case& c : {Case{"at the world's first step", [](BoxCollider&) {}},
                          Case{"after a layer switch", [](BoxCollider&) { Physics::IgnoreLayerCollision(0, 5); }},
                          Case{"after a resize", [](BoxCollider& b) { b.SetSize(Vec3(5.0f, 2.0f, 5.0f)); }}}) {
        World::Current().Clear();
        BoxCollider* block = Box("Block", Vec3(0.0f), Vec3(4.0f, 2.0f, 4.0f)); // top at y 1
        GameObject* mover = Object("Mover", Vec3(0, 1.6f, 0));                // 0.1 above it
        AddSphere(mover, 0.5f);
        Rigidbody* body = AddBody(mover, false);
        ContactLog* log = Watch(mover);
        PhysicsSteps(1);
        c.refit(*block);
        PhysicsSteps(2);
        EXPECT_EQ(pairs(), 0) << c.what;

        body->useGravity = true; // down onto it: the pair forms as the body's box gets there
        PhysicsSteps(15);
        EXPECT_EQ(pairs(), 1) << c.what;
        EXPECT_EQ(log->collisions, 1) << c.what;
        EXPECT_NEAR(mover->transform().position().y, 1.5f, 0.02f) << c.what;
    }
}

// Pairs of a body of several parts forming and breaking make and drop Bullet's compound
// pair algorithms, which allocate: once a first pass has filled the pools, a second asks
// the system for nothing.
TEST_F(PhysicsWorldTest, BulletsAllocationsComeFromThePoolsOnceWarm) {
    MakeGateAndRunner();
    AddSphere(Object("Upper part", Vec3(0, 0.4f, 0), &runner->transform()), 0.3f);
    AddSphere(Object("Lower part", Vec3(0, -0.4f, 0), &runner->transform()), 0.3f);
    PhysicsSteps(110); // through the volume and out
    runner->transform().SetLocalPosition(Vec3(-5.05f, 0, 0));
    const size_t requests = BulletMemory::Requests(), system = BulletMemory::SystemAllocations();
    PhysicsSteps(110);
    EXPECT_EQ(gateLog->enters, 6); // three parts, two passes
    EXPECT_GT(BulletMemory::Requests(), requests);
    EXPECT_EQ(BulletMemory::SystemAllocations(), system);
}

TEST_F(PhysicsWorldTest, ChangingAnObjectsLayerTakesEffectAtTheNextStep) {
    MakeRunnerInsideGate();
    Physics::IgnoreLayerCollision(0, 4);
    PhysicsSteps(2);
    EXPECT_EQ(gateLog->stays, 1);
    runner->SetLayer(4);
    PhysicsSteps(2);
    EXPECT_EQ(gateLog->exits, 1);
    EXPECT_EQ(gateLog->stays, 1);
    runner->SetLayer(0);
    PhysicsSteps(1);
    EXPECT_EQ(gateLog->enters, 2);
}

TEST_F(PhysicsWorldTest, NotificationsReachTheComponentsThatOverrideTheirHookAsTheObjectIsNow) {
    heard.clear();
    MakeRunnerInsideGate();
    GameObject& g = gate->gameObject();
    g.AddComponent<Deaf>();
    g.AddComponent<StayEar>()->tag = "a";
    g.AddComponent<InheritedEar>();
    PhysicsSteps(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"inherited enter", "a"}));

    // Added between steps.
    StayEar* b = g.AddComponent<StayEar>();
    b->tag = "b";
    heard.clear();
    PhysicsSteps(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));

    b->SetEnabled(false);
    heard.clear();
    PhysicsSteps(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
    b->SetEnabled(true);

    // Added by a callback: it comes after, so it hears the same stay.
    StayEar* a = g.GetComponent<StayEar>();
    a->onStay = [&] {
        a->onStay = nullptr;
        g.AddComponent<StayEar>()->tag = "c";
    };
    heard.clear();
    PhysicsSteps(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c"}));

    // More listeners than the quick list holds, one of them switched off.
    b->SetEnabled(false);
    g.AddComponent<StayEar>()->tag = "d";
    heard.clear();
    PhysicsSteps(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(gateLog->stays, 5);
}

TEST_F(PhysicsWorldTest, ManyOverlapsAreToldInRegistrationOrderAndStayOpen) {
    // Enough pairs, with serials across a byte boundary on both sides of the pair, for the
    // step's full sort; balls between two volumes registered before and after them.
    for (int i = 0; i < 200; ++i) Box("Far" + std::to_string(i), Vec3(1000.0f + 3.0f * static_cast<float>(i), 0, 0));
    ContactLog* first = Watch(&Box("First", Vec3(0.0f), Vec3(40.0f), true)->gameObject());
    std::vector<ContactLog*> balls;
    std::vector<std::string> entered;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "Ball" + std::to_string(i);
        GameObject* go = Object(name, Vec3(-15.0f + 3.0f * static_cast<float>(i % 10), 0, -15.0f + 3.0f * static_cast<float>(i / 10)));
        AddSphere(go, 0.5f);
        AddBody(go, false);
        balls.push_back(Watch(go));
        entered.push_back("enter " + name);
    }
    ContactLog* second = Watch(&Box("Second", Vec3(0.0f), Vec3(40.0f), true)->gameObject());
    PhysicsSteps(3);
    for (ContactLog* log : {first, second}) {
        ASSERT_EQ(log->lines.size(), 300u);
        EXPECT_EQ(std::vector<std::string>(log->lines.begin(), log->lines.begin() + 100), entered);
        EXPECT_EQ(log->stays, 200);
        EXPECT_EQ(log->exits, 0);
    }
    for (ContactLog* log : balls)
        EXPECT_EQ(log->lines, (std::vector<std::string>{"enter First", "enter Second", "stay First", "stay Second",
                                                         "stay First", "stay Second"}));
}

TEST_F(PhysicsWorldTest, DeactivatingInsideAVolumeEndsItsStayWithoutAnExit) {
    MakeRunnerInsideGate();
    PhysicsSteps(3);
    runner->SetActive(false);
    PhysicsSteps(3);
    EXPECT_EQ(gateLog->lines, (std::vector<std::string>{"enter Runner", "stay Runner", "stay Runner"}));
    EXPECT_EQ(runnerLog->exits, 0);

    runner->SetActive(true);
    PhysicsSteps(1);
    EXPECT_EQ(gateLog->enters, 2);
}

TEST_F(PhysicsWorldTest, DestroyingInsideAVolumeEndsItsStayAtOnce) {
    MakeRunnerInsideGate();
    // Destroyed from the first stay; the two further fixed steps of that frame and
    // the frames after report nothing more.
    gateLog->onTrigger = [](const std::string& kind, Collider& other) {
        if (kind == "stay") Destroy(&other.gameObject());
    };
    PhysicsSteps(1);
    Step(1, 3 * Time::fixedDeltaTime);
    EXPECT_EQ(engine->LastFixedSteps(), 3);
    PhysicsSteps(2);
    EXPECT_EQ(gateLog->lines, (std::vector<std::string>{"enter Runner", "stay Runner"}));
    EXPECT_EQ(world().Find("Runner"), nullptr);
    EXPECT_EQ(physics->BodyCount(), 0);
}

TEST_F(PhysicsWorldTest, CallbacksThatDeactivateAndDestroyAreSafe) {
    BoxCollider* gateBox = Box("Gate", Vec3(0.0f), Vec3(4.0f), true);
    ContactLog* log = Watch(&gateBox->gameObject());
    int gateCalls = 0, ballCalls = 0; // the logs die with their objects
    for (int i = 0; i < 3; ++i) {
        GameObject* go = Object("Ball" + std::to_string(i), Vec3(i * 1.2f, 0, 0));
        AddSphere(go, 0.5f);
        AddBody(go, false);
        Watch(go)->onTrigger = [&ballCalls](const std::string&, Collider&) { ++ballCalls; };
    }
    // The volume switches off the first ball it meets, destroys the rest, then itself.
    log->onTrigger = [&](const std::string& kind, Collider& other) {
        ++gateCalls;
        if (other.gameObject().name == "Ball0") other.gameObject().SetActive(false);
        else Destroy(&other.gameObject());
        if (other.gameObject().name == "Ball2") Destroy(&gateBox->gameObject());
    };
    PhysicsSteps(1);
    EXPECT_EQ(gateCalls, 3); // three enters
    // The volume entered the physics world first, so it is told first: no ball heard of it.
    EXPECT_EQ(ballCalls, 0);
    PhysicsSteps(3);
    EXPECT_EQ(gateCalls, 3);
    EXPECT_EQ(ballCalls, 0);
    EXPECT_EQ(world().Find("Gate"), nullptr);
    EXPECT_EQ(physics->ColliderCount(), 0); // Ball0 is inactive, the rest destroyed
    EXPECT_EQ(physics->BodyCount(), 0);
}

TEST_F(PhysicsWorldTest, ColliderDisabledInItsContactIsReachedOnlyOnce) {
    // The target's box is switched off when reached, so it counts once.
    BoxCollider* target = Box("Target", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    ContactLog* targetLog = Watch(&target->gameObject());
    targetLog->onCollision = [target](const Collision&) { target->SetEnabled(false); };
    GameObject* crate = Object("Crate", Vec3(0, 1, 0));
    AddBox(crate);
    AddBody(crate);
    ContactLog* crateLog = Watch(crate);
    PhysicsSteps(80);
    EXPECT_EQ(targetLog->collisions, 1);
    EXPECT_LE(crateLog->collisions, 1);
    EXPECT_LT(crate->transform().position().y, -2.0f); // fell through once it was off
}

} // namespace
} // namespace sb
