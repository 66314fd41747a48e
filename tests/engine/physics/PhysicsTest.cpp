// The query facade: capsule overlaps against a layer mask.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/CapsuleCollider.h"
#include "helpers/PhysicsFixture.h"

namespace sb {
namespace {

using test::PhysicsFixture;

class PhysicsTest : public PhysicsFixture {
protected:
    std::vector<std::string> Names(const std::vector<Collider*>& found) {
        std::vector<std::string> names;
        for (Collider* c : found) names.push_back(c->gameObject().name);
        std::sort(names.begin(), names.end());
        return names;
    }
    GameObject* Sphere(const std::string& name, Vec3 position, float radius = 0.5f) {
        GameObject* go = Object(name, position);
        AddSphere(go, radius);
        return go;
    }
};

// A capsule from (0, 0, 0) to (0, 0, 10) with radius 1 reaches x = 1 along its side
// and z = 11 past its end cap.
TEST_F(PhysicsTest, CapsuleOverlapFindsExactlyWhatTouchesIt) {
    Sphere("Near", Vec3(1.45f, 0, 5));               // 0.95 from the axis: in
    Sphere("Far", Vec3(1.55f, 0, 5));                // 1.05: out
    Box("AtEnd", Vec3(0, 0, 11.45f));                // its face at 10.95: in
    Box("PastEnd", Vec3(0, 0, 11.55f));              // 11.05: out
    Box("BeforeStart", Vec3(1.25f, 0, -1.25f));      // in the capsule's box, but the round cap misses its corner
    Sphere("OtherLayer", Vec3(0, 0, 4))->SetLayer(3);  // masked out
    Box("Volume", Vec3(0, 0, 3), Vec3(1.0f), true);  // triggers count by default
    Box("Off", Vec3(0, 0, 2))->SetEnabled(false);    // disabled: not there
    Box("Long", Vec3(0, 0.5f, 5), Vec3(0.5f, 0.5f, 20)); // many contact points, found once
    GameObject* carrier = Object("Carrier", Vec3(0, 0, 7));
    AddBody(carrier, false);
    Box("Part", Vec3(0.0f), Vec3(0.5f), false, &carrier->transform());     // a body's part: found
    Box("FarPart", Vec3(4, 0, 0), Vec3(0.5f), false, &carrier->transform()); // its sibling: not

    const uint32_t mask = Physics::AllLayers & ~(1u << 3);
    std::vector<Collider*> found = Physics::OverlapCapsule(Vec3(0, 0, 0), Vec3(0, 0, 10), 1.0f, mask);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"AtEnd", "Long", "Near", "Part", "Volume"}));

    EXPECT_EQ(Names(Physics::OverlapCapsule(Vec3(0, 0, 0), Vec3(0, 0, 10), 1.0f, mask, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"AtEnd", "Long", "Near", "Part"}));
    EXPECT_EQ(Names(Physics::OverlapCapsule(Vec3(0, 0, 0), Vec3(0, 0, 10), 1.0f, 1u << 3)),
              (std::vector<std::string>{"OtherLayer"}));
}

TEST_F(PhysicsTest, CapsuleOverlapTurnsWithItsEndsAndSeesFreshTransforms) {
    GameObject* target = Sphere("Target", Vec3(0, -6, 0), 0.25f);
    // Pointing down, the capsule reaches y = -6.
    EXPECT_EQ(Names(Physics::OverlapCapsule(Vec3(0, 0, 0), Vec3(0, -5, 0), 1.0f)), (std::vector<std::string>{"Target"}));
    EXPECT_TRUE(Physics::OverlapCapsule(Vec3(0, 0, 0), Vec3(5, 0, 0), 1.0f).empty());
    // Moved in this frame, before any physics step.
    target->transform().SetLocalPosition(Vec3(6, 0, 0));
    EXPECT_EQ(Names(Physics::OverlapCapsule(Vec3(0, 0, 0), Vec3(5, 0, 0), 1.0f)), (std::vector<std::string>{"Target"}));
    // Both ends at one point: a sphere.
    EXPECT_EQ(Names(Physics::OverlapCapsule(Vec3(6, 1, 0), Vec3(6, 1, 0), 0.8f)), (std::vector<std::string>{"Target"}));
    EXPECT_TRUE(Physics::OverlapCapsule(Vec3(6, 1, 0), Vec3(6, 1, 0), 0.7f).empty());
}

TEST_F(PhysicsTest, QueryWithoutAPhysicsWorldLogsAndFindsNothing) {
    Sphere("Target", Vec3(0.0f));
    engine->physics = nullptr;
    physics.reset();
    EXPECT_TRUE(Physics::OverlapCapsule(Vec3(0.0f), Vec3(0, 0, 1), 1.0f).empty());
    EXPECT_TRUE(Logged("there is no physics world"));
}

TEST_F(PhysicsTest, AWorldCreatedLaterTakesInWhatIsAlreadyEnabled) {
    engine->physics = nullptr;
    physics.reset();
    GameObject* go = Sphere("Early", Vec3(0, 3, 0));
    Rigidbody* rb = AddBody(go);
    EXPECT_FALSE(rb->IsSimulated());
    physics = std::make_unique<PhysicsWorld>();
    engine->physics = physics.get();
    EXPECT_TRUE(rb->IsSimulated());
    EXPECT_EQ(physics->ColliderCount(), 1);
    PhysicsSteps(5);
    EXPECT_LT(go->transform().position().y, 3.0f);
}

TEST_F(PhysicsTest, LayerSwitchForwardsToTheLayerTable) {
    Physics::IgnoreLayerCollision(5, 6);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 5));
    EXPECT_TRUE(Layers::GetIgnoreLayerCollision(5, 6));
    EXPECT_EQ(Layers::CollisionMask(5) & (1u << 6), 0u);
    Physics::IgnoreLayerCollision(6, 5, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(5, 6));
}

TEST(Layers, NamesAndNumbersRoundTrip) {
    Layers::Reset();
    Layers::SetLayerName(8, "Projectile");
    Layers::SetLayerName(31, "Last");
    EXPECT_EQ(Layers::NameToLayer("Projectile"), 8);
    EXPECT_EQ(Layers::LayerToName(31), "Last");
    EXPECT_EQ(Layers::NameToLayer("Missing"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    uint64_t v = Layers::Version();
    Layers::IgnoreLayerCollision(1, 40); // out of range: nothing changes
    EXPECT_EQ(Layers::Version(), v);
    EXPECT_EQ(Layers::CollisionMask(1), 0xFFFFFFFFu);
    Layers::Reset();
}

} // namespace
} // namespace sb
