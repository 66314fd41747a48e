#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/World.h"
#include "helpers/PhysicsFixture.h"

namespace sb {
namespace {

using test::ContactLog;
using test::PhysicsFixture;

class ColliderTest : public PhysicsFixture {
protected:
    // A crate resting on a floor whose top is at y = 0.
    void MakeCrateOnFloor() {
        floor = Box("Floor", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
        crate = Object("Crate", Vec3(0, 0.6f, 0));
        AddBox(crate);
        crateBody = AddBody(crate);
        crateBody->constraints = RigidbodyConstraints::FreezeRotation;
        PhysicsSteps(30);
        ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    }

    static std::vector<Vec3> CubePoints(float half) {
        std::vector<Vec3> points;
        for (int i = 0; i < 8; ++i) points.emplace_back(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
        return points;
    }

    // One change after steps with nothing changed: the collider is found where it is
    // now and no longer where it was.
    struct Change {
        const char* what;
        std::function<void()> change;
        Vec3 now, notAnyMore;
    };
    void ExpectEachChangeReaches(Collider* collider, const std::vector<Change>& changes) {
        auto found = [](Vec3 at) { return Physics::OverlapCapsule(at, at, 0.05f); };
        for (const Change& c : changes) {
            PhysicsSteps(2);
            c.change();
            PhysicsSteps(1);
            EXPECT_EQ(found(c.now), (std::vector<Collider*>{collider})) << c.what;
            EXPECT_TRUE(found(c.notAnyMore).empty()) << c.what;
        }
    }

    BoxCollider* floor = nullptr;
    GameObject* crate = nullptr;
    Rigidbody* crateBody = nullptr;
};

TEST_F(ColliderTest, MovingAStaticCollidersTransformMovesIt) {
    MakeCrateOnFloor();
    { Vec3 p = floor->transform().localPosition(); p.x += 10; floor->transform().SetLocalPosition(p); }
    PhysicsSteps(20);
    EXPECT_LT(crate->transform().position().y, 0.0f);
}

TEST_F(ColliderTest, SizeAndCentreEditedAtRunTimeApplyAtTheNextStep) {
    MakeCrateOnFloor();
    floor->SetSize(Vec3(4, 1, 4) * 0.1f); // the crate's edge is now beyond the floor...
    floor->SetCenter(Vec3(1.5f, 0, 0));   // ...and so is the floor
    PhysicsSteps(20);
    EXPECT_LT(crate->transform().position().y, 0.0f);
}

TEST_F(ColliderTest, ColliderAddedAtRunTimeAndShapedAfterwards) {
    // The bonus group's way: add a box, then move its centre, make it a trigger and size it.
    GameObject* group = Object("Group", Vec3(0.0f));
    ContactLog* log = Watch(group);
    GameObject* ball = Object("Ball", Vec3(0, 0, 6));
    AddSphere(ball, 0.5f);
    AddBody(ball, false);
    auto* box = group->AddComponent<BoxCollider>();
    box->SetCenter(Vec3(0, 0, 6));
    box->SetTrigger(true);
    box->SetSize(Vec3(3.0f));
    PhysicsSteps(2);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"enter Ball", "stay Ball"}));
    EXPECT_NEAR(ball->transform().position().z, 6.0f, 1e-6f); // a trigger stops nothing
}

TEST_F(ColliderTest, TurningIntoATriggerStopsHoldingABody) {
    MakeCrateOnFloor();
    ContactLog* log = Watch(crate);
    floor->SetTrigger(true);
    PhysicsSteps(20);
    EXPECT_LT(crate->transform().position().y, 0.0f);
    EXPECT_EQ(log->Count("enter Floor"), 1);
}

TEST_F(ColliderTest, RigidbodyAddedToAChildColliderDetachesItFromItsBody) {
    GameObject* carrier = Object("Carrier", Vec3(0, 5, 0));
    Rigidbody* carrierBody = AddBody(carrier, false);
    BoxCollider* blade = Box("Blade", Vec3(0, 0, 2), Vec3(1.0f), false, &carrier->transform());
    EXPECT_EQ(blade->attachedRigidbody(), carrierBody);

    Rigidbody* bladeBody = blade->gameObject().AddComponent<Rigidbody>();
    EXPECT_EQ(blade->attachedRigidbody(), bladeBody);
    PhysicsSteps(25);
    EXPECT_LT(blade->transform().position().y, 4.0f); // falls on its own...
    EXPECT_EQ(carrier->transform().position(), Vec3(0, 5, 0)); // ...and the carrier stays
    EXPECT_TRUE(Physics::OverlapCapsule(Vec3(0, 5, 2), Vec3(0, 5, 2), 0.1f).empty());

    // Without its own body it belongs to the carrier again, where it now hangs.
    Destroy(bladeBody);
    Step(1, Time::fixedDeltaTime);
    EXPECT_EQ(blade->attachedRigidbody(), carrierBody);
}

// Two bodies on one object are a slip of authoring, but the collider must not be left
// behind as a static one when one of them goes while the other stays.
TEST_F(ColliderTest, AColliderStaysWithTheBodyLeftOnItsObjectWhenTheOtherGoes) {
    GameObject* crate = Object("Crate", Vec3(0, 5, 0));
    Rigidbody* kept = AddBody(crate);
    Rigidbody* dropped = AddBody(crate);
    BoxCollider* box = AddBox(crate);
    PhysicsSteps(1);
    Destroy(dropped);
    Step(1, Time::fixedDeltaTime);
    EXPECT_EQ(box->attachedRigidbody(), kept);
    PhysicsSteps(25);
    const Vec3 at = crate->transform().position();
    EXPECT_LT(at.y, 4.0f);
    EXPECT_TRUE(Physics::OverlapCapsule(Vec3(0, 5, 0), Vec3(0, 5, 0), 0.1f).empty()) << "left behind where the body was";
    EXPECT_EQ(Physics::OverlapCapsule(at, at, 0.1f), (std::vector<Collider*>{box})) << "gone down with the body";
}

TEST_F(ColliderTest, ReparentedColliderChangesBody) {
    GameObject* carrier = Object("Carrier", Vec3(0, 5, 0));
    Rigidbody* carrierBody = AddBody(carrier, false);
    BoxCollider* blade = Box("Blade", Vec3(0, 0, 2), Vec3(1.0f), false, &carrier->transform());
    ASSERT_EQ(blade->attachedRigidbody(), carrierBody);
    blade->transform().SetParent(nullptr); // keeps its world place, becomes static
    PhysicsSteps(1);
    EXPECT_EQ(blade->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 5, 2), Vec3(0, 5, 2), 0.1f), (std::vector<Collider*>{blade}));
    blade->transform().SetParent(&carrier->transform());
    PhysicsSteps(1);
    EXPECT_EQ(blade->attachedRigidbody(), carrierBody);
}

TEST_F(ColliderTest, ConvexMeshRestsOnItsPoints) {
    Box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject* go = Object("Blade", Vec3(0, 1, 0));
    auto* mesh = go->AddComponent<MeshCollider>();
    mesh->SetPoints(CubePoints(0.5f));
    AddBody(go)->constraints = RigidbodyConstraints::FreezeRotation;
    PhysicsSteps(60);
    // The hull is shrunk by Bullet's margin and the margin laid around it again.
    EXPECT_NEAR(go->transform().position().y, 0.5f, 0.01f);
    Bounds b = mesh->bounds();
    EXPECT_NEAR(b.size.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, go->transform().position().y, 1e-5f);
}

TEST_F(ColliderTest, MeshWithoutPointsLogsAndTouchesNothing) {
    GameObject* go = Object("Blade", Vec3(0.0f));
    auto* mesh = go->AddComponent<MeshCollider>();
    PhysicsSteps(1); // it enters the physics world with the step
    EXPECT_TRUE(Logged("MeshCollider on \"Blade\" has no points"));
    mesh->SetPoints(CubePoints(0.5f)); // points given later take effect
    EXPECT_EQ(Physics::OverlapCapsule(Vec3(0.0f), Vec3(0.0f), 0.1f), (std::vector<Collider*>{mesh}));
}

struct BoundsCase {
    const char* name;
    std::function<Collider*(GameObject*)> make;
    Vec3 euler, scale;
    Vec3 expectedSize;
    friend void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }
};

class ColliderBounds : public PhysicsFixture, public testing::WithParamInterface<BoundsCase> {};

TEST_P(ColliderBounds, CoverTheShapeInWorldSpace) {
    const BoundsCase& c = GetParam();
    GameObject* go = Object("Thing", Vec3(1, 2, 3));
    go->transform().SetEulerAngles(c.euler);
    go->transform().SetLocalScale(c.scale);
    Collider* col = c.make(go);
    Bounds b = col->bounds();
    EXPECT_NEAR(b.size.x, c.expectedSize.x, 1e-4f) << c.name;
    EXPECT_NEAR(b.size.y, c.expectedSize.y, 1e-4f) << c.name;
    EXPECT_NEAR(b.size.z, c.expectedSize.z, 1e-4f) << c.name;
    EXPECT_NEAR(glm::length(b.center - Vec3(1, 2, 3)), 0.0f, 1e-4f) << c.name;
    col->SetEnabled(false);
    EXPECT_EQ(col->bounds().size, Vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderBounds,
    testing::Values(BoundsCase{"box turned 90 about y",
                               [](GameObject* g) -> Collider* {
                                   auto* b = g->AddComponent<BoxCollider>();
                                   b->SetSize(Vec3(2, 1, 4));
                                   return b;
                               },
                               {0, 90, 0}, {1, 1, 1}, {4, 1, 2}},
                    BoundsCase{"sphere scaled by its largest axis",
                               [](GameObject* g) -> Collider* { return g->AddComponent<SphereCollider>(); }, {0, 0, 0}, {1, 3, 2}, {3, 3, 3}},
                    BoundsCase{"capsule along x",
                               [](GameObject* g) -> Collider* {
                                   auto* c = g->AddComponent<CapsuleCollider>();
                                   c->SetHeight(4);
                                   c->SetDirection(0);
                                   return c;
                               },
                               {0, 0, 0}, {1, 1, 1}, {4, 1, 1}},
                    BoundsCase{"capsule shorter than its caps is a sphere",
                               [](GameObject* g) -> Collider* {
                                   auto* c = g->AddComponent<CapsuleCollider>();
                                   c->SetHeight(0.5f);
                                   return c;
                               },
                               {0, 0, 0}, {1, 1, 1}, {1, 1, 1}}),
    [](const testing::TestParamInfo<BoundsCase>& info) { return test::CaseName(info.param.name); });

TEST_F(ColliderTest, FieldsAreBoundForContent) {
    struct Expect {
        const char* type;
        std::vector<const char*> fields;
    };
    for (const Expect& e : {Expect{"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}},
                            Expect{"BoxCollider", {"isTrigger", "center", "size"}},
                            Expect{"SphereCollider", {"isTrigger", "center", "radius"}},
                            Expect{"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
                            Expect{"MeshCollider", {"isTrigger", "points"}}}) {
        const ClassInfo* cls = ClassDB::Find(e.type);
        ASSERT_NE(cls, nullptr) << e.type;
        EXPECT_TRUE(cls->isComponent && cls->create) << e.type;
        for (const char* f : e.fields) EXPECT_NE(cls->FindField(f), nullptr) << e.type << "." << f;
    }
}

TEST_F(ColliderTest, ClonedTemplateEntersThePhysicsWorldWithItsFields) {
    GameObject* tmpl = world().CreateTemplate("Pole");
    auto* rb = tmpl->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->mass = 7;
    GameObject* part = world().CreateGameObject("Trigger", &tmpl->transform());
    auto* capsule = part->AddComponent<CapsuleCollider>();
    capsule->SetTrigger(true);
    capsule->SetCenter(Vec3(0, 0.5f, 0));
    EXPECT_EQ(physics->BodyCount(), 0); // templates never simulate

    GameObject* clone = world().Instantiate(*tmpl, Vec3(0, 0, 20), Quat(1, 0, 0, 0));
    auto* cloneBody = clone->GetComponent<Rigidbody>();
    EXPECT_TRUE(cloneBody->IsSimulated());
    EXPECT_EQ(cloneBody->mass, 7);
    auto* cloneCapsule = clone->transform().GetChild(0)->gameObject().GetComponent<CapsuleCollider>();
    EXPECT_EQ(cloneCapsule->attachedRigidbody(), cloneBody);
    EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 0.5f, 20), Vec3(0, 0.5f, 20), 0.1f), (std::vector<Collider*>{cloneCapsule}));
    PhysicsSteps(10);
    EXPECT_EQ(clone->transform().position(), Vec3(0, 0, 20)); // kinematic: gravity does not move it
}

// Bullet's broadphase only grows an object's box: a collider made smaller after it was
// enabled (as content and code size them) must not go on pairing with all it used to
// reach, or every step tests pairs that can never touch.
TEST_F(ColliderTest, AColliderMadeSmallerStopsPairingWithWhatItNoLongerReaches) {
    struct Case {
        const char* what;
        bool shrinkingOneIsABody;
    };
    for (const Case c : {Case{"a static collider", false}, Case{"a body's only part", true}}) {
        World::Current().Clear();
        GameObject* big = Object("Big", Vec3(0.0f));
        BoxCollider* box = AddBox(big, Vec3(4.0f));
        GameObject* near = Object("Near", Vec3(2.3f, 0, 0));
        // A trigger on a kinematic body, so neither pushes the other away and the pair
        // still answers (a pair that never can stays out of Bullet's list).
        AddSphere(near, 0.5f, true);
        AddBody(c.shrinkingOneIsABody ? big : near, false)->isKinematic = true;
        auto pairs = [&] { return physics->BulletWorld().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(); };
        PhysicsSteps(2);
        EXPECT_EQ(pairs(), 1) << c.what;
        box->SetSize(Vec3(1.0f)); // 1.3 short of the sphere now
        PhysicsSteps(1);
        EXPECT_EQ(pairs(), 0) << c.what;
    }
}

// A static collider that has not moved is not re-read every step; each kind of
// change, anywhere up its chain, must still reach the physics world.
TEST_F(ColliderTest, AStaticColliderFollowsEveryChangeAfterStepsWithoutOne) {
    GameObject* root = Object("Root", Vec3(0.0f));
    GameObject* arm = Object("Arm", Vec3(0.0f), &root->transform());
    BoxCollider* box = Box("Box", Vec3(0.0f), Vec3(1.0f), false, &arm->transform());
    ExpectEachChangeReaches(box, {
        {"the root moves", [&] { root->transform().SetLocalPosition(Vec3(10, 0, 0)); }, Vec3(10, 0, 0), Vec3(0.0f)},
        {"the middle turns", [&] { arm->transform().SetLocalEulerAngles(Vec3(0, 0, 90)); }, Vec3(10, 0, 0), Vec3(0.0f)},
        {"its own offset", [&] { box->transform().SetLocalPosition(Vec3(2, 0, 0)); }, Vec3(10, 2, 0), Vec3(10, 0, 0)},
        {"the root grows", [&] { root->transform().SetLocalScale(Vec3(2.0f)); }, Vec3(10, 4, 0), Vec3(10, 2, 0)},
        {"its centre", [&] { box->SetCenter(Vec3(0, 0, 1)); }, Vec3(10, 4, 2), Vec3(10, 4, 0)},
        {"its size", [&] { box->SetSize(Vec3(1, 1, 4)); }, Vec3(10, 4, 5.5f), Vec3(10, 4, 7)},
    });
}

// A group moved at every step (a sliding obstacle, the bonus objects): the step keeps
// what it found below each moved transform, so each change of what lies below must
// reach it: a collider added there, one brought in from elsewhere, one taken out, one
// disabled.
TEST_F(ColliderTest, AGroupMovedAtEveryStepCarriesTheCollidersBelowItAsTheyAreNow) {
    GameObject* group = Object("Group", Vec3(0.0f));
    BoxCollider* a = Box("A", Vec3(0.0f), Vec3(1.0f), false, &group->transform());
    BoxCollider* c = Box("C", Vec3(0, 5, 0));
    BoxCollider* b = nullptr;
    float x = 0;
    auto slide = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            group->transform().SetLocalPosition(Vec3(x += 1.0f, 0, 0));
            PhysicsSteps(1);
        }
    };
    auto at = [](Vec3 p) { return Physics::OverlapCapsule(p, p, 0.05f); };
    using Found = std::vector<Collider*>;
    slide(3);
    EXPECT_EQ(at(Vec3(x, 0, 0)), Found{a});

    b = Box("B", Vec3(0, 2, 0), Vec3(1.0f), false, &group->transform());
    slide(3);
    EXPECT_EQ(at(Vec3(x, 2, 0)), Found{b}) << "added below the group";

    c->transform().SetParent(&group->transform(), false); // local (0, 5, 0) now
    slide(3);
    EXPECT_EQ(at(Vec3(x, 5, 0)), Found{c}) << "brought in from elsewhere";

    a->transform().SetParent(nullptr); // keeps its world pose
    const float left = x;
    slide(3);
    EXPECT_EQ(at(Vec3(left, 0, 0)), Found{a}) << "taken out stays where it was left";
    EXPECT_TRUE(at(Vec3(x, 0, 0)).empty());

    b->SetEnabled(false);
    slide(2);
    b->SetEnabled(true);
    slide(3);
    EXPECT_EQ(at(Vec3(x, 2, 0)), Found{b}) << "disabled and enabled again";
    EXPECT_EQ(at(Vec3(x, 5, 0)), Found{c});
}

// The same for a part of a body, whose pose within the body is what is kept.
TEST_F(ColliderTest, ABodysPartFollowsEveryChangeWithinItsBody) {
    GameObject* carrier = Object("Carrier", Vec3(0.0f));
    AddBody(carrier, false)->isKinematic = true;
    GameObject* arm = Object("Arm", Vec3(0.0f), &carrier->transform());
    BoxCollider* blade = Box("Blade", Vec3(0, 0, 2), Vec3(1.0f), false, &arm->transform());
    ExpectEachChangeReaches(blade, {
        {"the body moves", [&] { carrier->transform().SetLocalPosition(Vec3(5, 0, 0)); }, Vec3(5, 0, 2), Vec3(0, 0, 2)},
        {"the arm turns", [&] { arm->transform().SetLocalEulerAngles(Vec3(0, 90, 0)); }, Vec3(7, 0, 0), Vec3(5, 0, 2)},
        {"the blade slides", [&] { blade->transform().SetLocalPosition(Vec3(0, 0, 3)); }, Vec3(8, 0, 0), Vec3(7, 0, 0)},
        {"the body grows", [&] { carrier->transform().SetLocalScale(Vec3(2.0f)); }, Vec3(11, 0, 0), Vec3(8, 0, 0)},
    });
}

// A body's trigger stands in the world on its own and follows the body: after steps in
// which nothing moved, each change must still reach it, whether the body was moved by
// code, by its own step, or the trigger's own fields or links changed.
TEST_F(ColliderTest, ABodysTriggerFollowsEveryChangeAfterStepsWithoutOne) {
    GameObject* carrier = Object("Carrier", Vec3(0.0f));
    Rigidbody* body = AddBody(carrier, false);
    body->isKinematic = true;
    GameObject* arm = Object("Arm", Vec3(0.0f), &carrier->transform());
    BoxCollider* volume = Box("Volume", Vec3(0, 0, 2), Vec3(1.0f), true, &arm->transform());
    ExpectEachChangeReaches(volume, {
        {"the body is moved", [&] { carrier->transform().SetLocalPosition(Vec3(5, 0, 0)); }, Vec3(5, 0, 2), Vec3(0, 0, 2)},
        {"the arm turns", [&] { arm->transform().SetLocalEulerAngles(Vec3(0, 90, 0)); }, Vec3(7, 0, 0), Vec3(5, 0, 2)},
        {"the body grows", [&] { carrier->transform().SetLocalScale(Vec3(2.0f)); }, Vec3(9, 0, 0), Vec3(7, 0, 0)},
        {"its centre", [&] { volume->SetCenter(Vec3(0, 1, 0)); }, Vec3(9, 2, 0), Vec3(9, 0, 0)},
        {"its size", [&] { volume->SetSize(Vec3(1, 3, 1)); }, Vec3(9, 4.5f, 0), Vec3(9, 6, 0)},
        {"the body moves itself", [&] {
             body->isKinematic = false;
             body->AddForce(Vec3(0, 0, 25), ForceMode::VelocityChange); // 0.5 a step
         },
         Vec3(9, 2, 1.4f), Vec3(9, 2, -0.8f)},
    });
}

// Content and component copies write fields through the class binding, past the
// setters; the layer is the object's. Each must still reach a collider that has been
// standing unchanged.
TEST_F(ColliderTest, FieldsWrittenByACopyAndANewLayerReachAnUnchangedCollider) {
    GameObject* shapes = world().CreateTemplate("Shapes");
    BoxCollider* tall = AddBox(shapes, Vec3(1, 1, 1));
    tall->SetCenter(Vec3(0, 3, 0));
    GameObject* far = Object("Far", Vec3(5, 0, 0));
    BoxCollider* box = Box("Box", Vec3(0.0f));
    auto found = [](Vec3 at, uint32_t mask = Physics::AllLayers) { return Physics::OverlapCapsule(at, at, 0.05f, mask); };
    const std::vector<Collider*> justBox{box};

    PhysicsSteps(2);
    CopyPublicFields(*BoxCollider::StaticClass(), *tall, *box);
    PhysicsSteps(1);
    EXPECT_EQ(found(Vec3(0, 3, 0)), justBox) << "collider fields";
    EXPECT_TRUE(found(Vec3(0.0f)).empty());

    PhysicsSteps(2);
    CopyFields(*Transform::StaticClass(), far->transform(), box->transform());
    PhysicsSteps(1);
    EXPECT_EQ(found(Vec3(5, 3, 0)), justBox) << "transform fields";

    PhysicsSteps(2);
    box->gameObject().SetLayer(5);
    PhysicsSteps(1);
    EXPECT_EQ(found(Vec3(5, 3, 0), 1u << 5), justBox) << "layer";
    EXPECT_TRUE(found(Vec3(5, 3, 0), 1u << 0).empty());
}

// Colliders enabled one after another enter the physics world together, at the next
// step or the first read of physics state; to the game they are simulated at once.
TEST_F(ColliderTest, CollidersEnabledTogetherEnterAtTheNextStepOrReadAsIfAtOnce) {
    BoxCollider* a = Box("A", Vec3(0.0f));
    EXPECT_TRUE(a->IsSimulated());
    EXPECT_EQ(physics->ColliderCount(), 1) << "a read brings it in";
    BoxCollider* b = Box("B", Vec3(5, 0, 0));
    GameObject* carrier = Object("Carrier", Vec3(10, 0, 0));
    BoxCollider* blade = AddBox(carrier);
    Rigidbody* body = AddBody(carrier, false);
    EXPECT_EQ(blade->attachedRigidbody(), body) << "the body waiting with it takes it";
    GameObject* dropped = Object("Dropped", Vec3(20, 0, 0));
    AddBox(dropped);
    dropped->SetActive(false); // switched off before it ever entered
    PhysicsSteps(1);
    EXPECT_EQ(physics->ColliderCount(), 3);
    EXPECT_EQ(physics->BodyCount(), 1);
    auto found = [](Vec3 at) { return Physics::OverlapCapsule(at, at, 0.05f); };
    EXPECT_EQ(found(Vec3(5, 0, 0)), (std::vector<Collider*>{b}));
    EXPECT_TRUE(found(Vec3(20, 0, 0)).empty());
}

} // namespace
} // namespace sb

namespace sb {
namespace {

// Chains of three links, each plain, turned, scaled or both: a static collider at the
// bottom and a kinematic body beside it must reach Bullet bit for bit where the
// transforms put them, since the layer leaves out the products by 1 and by the unit
// turn. At most two links turn, so the order in which the turns are multiplied, which
// differs between the transform's rotation() and the layer's walk, cannot matter.
struct ChainCase {
    const char* name;
    std::array<Quat, 3> turns; // root, middle, leaf
    std::array<Vec3, 3> scales;
    friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }
};

class PoseChain : public test::PhysicsFixture, public testing::WithParamInterface<ChainCase> {};

TEST_P(PoseChain, PutsAStaticColliderAndAKinematicBodyExactlyWhereTheTransformsSay) {
    const ChainCase& c = GetParam();
    GameObject* root = Object("Root", Vec3(1.5f, -2.25f, 3.1f));
    GameObject* middle = Object("Middle", Vec3(-0.7f, 0.3f, 2.9f), &root->transform());
    GameObject* leaf = Object("Leaf", Vec3(0.45f, 1.3f, -0.6f), &middle->transform());
    GameObject* body = Object("Body", Vec3(2.2f, 0.1f, -1.7f), &middle->transform());
    GameObject* links[] = {root, middle, leaf};
    for (int i = 0; i < 3; ++i) {
        links[i]->transform().SetLocalRotation(c.turns[static_cast<size_t>(i)]);
        links[i]->transform().SetLocalScale(c.scales[static_cast<size_t>(i)]);
    }
    BoxCollider* box = AddBox(leaf);
    AddBox(body);
    AddBody(body, false)->isKinematic = true;
    auto placed = [&](const GameObject& go) -> btTransform {
        const btCollisionObjectArray& all = physics->BulletWorld().getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* o = all[i];
            if (o->getUserIndex() == physics_detail::kBodyTag &&
                static_cast<const physics_detail::BodyRecord*>(o->getUserPointer())->component->gameObject().name == go.name)
                return o->getWorldTransform();
            if (const physics_detail::ColliderRecord* r = physics_detail::ColliderOf(o, -1))
                if (r->component == box && &go == leaf) return o->getWorldTransform();
        }
        ADD_FAILURE() << "not in the world: " << go.name;
        return btTransform::getIdentity();
    };
    for (int move = 0; move < 3; ++move) {
        PhysicsSteps(1);
        for (GameObject* go : {leaf, body}) {
            const Transform& t = go->transform();
            const btTransform want = physics_detail::ToBt(t.position(), t.rotation());
            const btTransform got = placed(*go);
            EXPECT_TRUE(got.getOrigin() == want.getOrigin()) << c.name << ", " << go->name << ", move " << move;
            EXPECT_TRUE(got.getBasis() == want.getBasis()) << c.name << ", " << go->name << ", move " << move;
        }
        // Slide the root and the leaf, as the bonus objects and their group move.
        root->transform().SetLocalPosition(root->transform().localPosition() + Vec3(0.37f, 0.0f, 1.13f));
        leaf->transform().SetLocalPosition(leaf->transform().localPosition() + Vec3(0.11f, -0.05f, 0.0f));
    }
}

const Quat kPlain(1, 0, 0, 0);
const Quat kTurnA = glm::normalize(Quat(0.9f, 0.1f, 0.4f, -0.2f));
const Quat kTurnB = glm::normalize(Quat(0.3f, -0.6f, 0.2f, 0.7f));
const Vec3 kOne(1.0f), kStretch(1.5f, 0.75f, 2.0f);

INSTANTIATE_TEST_SUITE_P(
    Links, PoseChain,
    testing::Values(ChainCase{"plain", {kPlain, kPlain, kPlain}, {kOne, kOne, kOne}},
                    ChainCase{"turned root", {kTurnA, kPlain, kPlain}, {kOne, kOne, kOne}},
                    ChainCase{"turned leaf under a turned root", {kTurnA, kPlain, kTurnB}, {kOne, kOne, kOne}},
                    ChainCase{"stretched middle", {kPlain, kPlain, kPlain}, {kOne, kStretch, kOne}},
                    ChainCase{"turned and stretched", {kPlain, kTurnB, kPlain}, {kStretch, kStretch, kOne}},
                    ChainCase{"stretched leaf under a turned middle", {kPlain, kTurnA, kPlain}, {kOne, kOne, kStretch}}),
    [](const testing::TestParamInfo<ChainCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

} // namespace
} // namespace sb
