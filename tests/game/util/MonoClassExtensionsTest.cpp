/*
 * Exercises a set of free-standing helpers on live game objects: copying components, telling empty
 * references from dead ones, reparenting and destroying children, collision masks, transform
 * setters and a line projection. Objects are made through the engine fixture, and destruction
 * takes effect when a frame is stepped, so those tests check before and after Step. Failures the
 * helpers report are counted in the fixture's error list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Layers.h"
#include "engine/reflect/helpers/ProbeTypes.h"
#include "game/util/MonoClassExtensions.h"
#include "game/util/RotateObject.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// A component without a class binding: nothing says which of its fields are public.
class Unbound : public Component {};

class MonoClassExtensionsTest : public EngineFixture {
protected:
    void TearDown() override {
        // Ignored layer pairs are static state and would carry over into later tests.
        Layers::Reset();
        EngineFixture::TearDown();
    }
    static void ExpectNear(Vec3 actual, Vec3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
        EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    }
    // Names come in sibling order, so a comparison checks the order of the children as well as
    // which ones are there.
    std::vector<std::string> ChildNames(const GameObject& g) {
        std::vector<std::string> names;
        for (Transform* t : g.transform().children()) names.push_back(t->gameObject().name);
        return names;
    }
};

TEST_F(MonoClassExtensionsTest, WithHandsTheItemToTheActionAndReturnsIt) {
    GameObject* g = MonoClassExtensions::With(Make("a"), [](GameObject* o) { o->SetLayer(4); });
    EXPECT_EQ(g->name, "a");
    EXPECT_EQ(g->layer(), 4);
    int seen = 0;
    // The item need not be an object pointer: a plain int passes through and comes back too.
    EXPECT_EQ(MonoClassExtensions::With(3, [&](int v) { seen = v; }), 3);
    EXPECT_EQ(seen, 3);
}

TEST_F(MonoClassExtensionsTest, CopyComponentAddsTheConcreteTypeWithItsBoundFields) {
    auto* original = Make("from")->AddComponent<RotateObject>();
    original->RotationSpeedX = 10;
    original->RotationSpeedY = -20;
    original->RotationSpeedZ = 30;
    GameObject* to = Make("to");
    // Passing the component as its base class shows that the copy's type is taken from the object
    // at run time, not from the static type of the argument.
    const Component& asBase = *original;
    Component* copy = MonoClassExtensions::CopyComponent(asBase, *to);
    auto* rotate = dynamic_cast<RotateObject*>(copy);
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(to->GetComponent<RotateObject>(), rotate);
    EXPECT_EQ(rotate->RotationSpeedX, 10);
    EXPECT_EQ(rotate->RotationSpeedY, -20);
    EXPECT_EQ(rotate->RotationSpeedZ, 30);
    // Called with the concrete type, the helper returns that type, so the field can be read
    // without a cast. The target already has a RotateObject; a second one is added beside it,
    // which the component count below relies on.
    EXPECT_EQ(MonoClassExtensions::CopyComponent(*original, *to)->RotationSpeedZ, 30);

    auto* unbound = Make("odd")->AddComponent<Unbound>();
    // Without a class binding the copy is refused: null comes back, one error is logged and the
    // target gains no component.
    EXPECT_EQ(MonoClassExtensions::CopyComponent(*unbound, *to), nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(to->Components().size(), 3u) << "transform and the two copies only";
}

TEST_F(MonoClassExtensionsTest, CopyComponentLeavesPrivateFields) {
    // Copying works from a class's binding, so the probe types are registered before one is
    // copied.
    RegisterProbeTypes();
    auto* original = Make("from")->AddComponent<Probe>();
    original->count = 4;
    original->secret = 9;
    auto* copy = MonoClassExtensions::CopyComponent(*original, *Make("to"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 4);
    // The original holds 9; a copy that took every field would show it here.
    EXPECT_EQ(copy->secret, 0) << "a private field keeps its default";
}

TEST_F(MonoClassExtensionsTest, IsNullOnlyForAnEmptyReference) {
    GameObject* g = Make("g");
    Ref<GameObject> kept = g;
    // The transform goes away with its object, so this covers a component reference whose target
    // was destroyed indirectly.
    Ref<Component> comp = &g->transform();
    EXPECT_TRUE(MonoClassExtensions::IsNull(Ref<GameObject>()));
    EXPECT_TRUE(MonoClassExtensions::IsNull(Ref<Component>()));
    EXPECT_FALSE(MonoClassExtensions::IsNull(kept));
    Destroy(g);
    Step();
    // A reference has three states: empty, live, and set but pointing at a destroyed object. The
    // last converts to false just as an empty one does, yet IsNull tells them apart.
    ASSERT_FALSE(kept);
    EXPECT_FALSE(MonoClassExtensions::IsNull(kept)) << "destroyed but still referenced";
    EXPECT_FALSE(MonoClassExtensions::IsNull(comp));
}

TEST_F(MonoClassExtensionsTest, CompareNameIsExactAndCaseSensitive) {
    GameObject* g = Make("Target");
    EXPECT_TRUE(MonoClassExtensions::CompareName(*g, "Target"));
    EXPECT_FALSE(MonoClassExtensions::CompareName(*g, "target"));
    EXPECT_FALSE(MonoClassExtensions::CompareName(*g, "Target "));
}

TEST_F(MonoClassExtensionsTest, SetParentKeepsTheWorldPose) {
    GameObject* parent = Make("parent");
    parent->transform().SetPosition(Vec3(10, 0, 0));
    parent->transform().SetEulerAngles(Vec3(0, 90, 0));
    // With the parent moved, turned and doubled in size, keeping the world pose forces new local
    // values: the local scale, for one, must become 0.5 so that 2 × 0.5 gives the world scale of
    // 1.
    parent->transform().SetLocalScale(Vec3(2.0f));
    GameObject* g = Make("g");
    g->transform().SetPosition(Vec3(1, 2, 3));
    MonoClassExtensions::SetParent(*g, *parent);
    EXPECT_EQ(g->transform().parent(), &parent->transform());
    ExpectNear(g->transform().position(), Vec3(1, 2, 3));
    ExpectNear(g->transform().lossyScale(), Vec3(1.0f));
    ExpectNear(g->transform().forward(), Forward);
}

TEST_F(MonoClassExtensionsTest, DestroyChildrenDefersToTheEndOfTheFrame) {
    GameObject* parent = Make("parent");
    for (const char* n : {"a", "b", "c"}) Make(n, &parent->transform());
    // Hung under "b", so the object count after the step also shows that destroying a child takes
    // its descendants along.
    Make("grandchild", parent->transform().GetChild(1));
    MonoClassExtensions::DestroyChildren(*parent);
    EXPECT_EQ(parent->transform().childCount(), 3) << "still there until the deferred destruction";
    Step();
    EXPECT_EQ(parent->transform().childCount(), 0);
    // Of the five objects only the parent is left.
    EXPECT_EQ(world().ObjectCount(), 1);
    MonoClassExtensions::DestroyChildren(*parent); // no children: nothing happens
    Step();
    EXPECT_EQ(world().ObjectCount(), 1);
}

TEST_F(MonoClassExtensionsTest, MoveChildrenKeepsTheirOrderAndWorldPositions) {
    GameObject* from = Make("from");
    from->transform().SetPosition(Vec3(5, 0, 0));
    GameObject* to = Make("to");
    to->transform().SetPosition(Vec3(0, -3, 0));
    Make("existing", &to->transform());
    // Each child sits at world (5, 0, 0) + (1, 0, 0) = (6, 0, 0). Under the new parent at (0, -3,
    // 0) that takes local (6, 3, 0).
    for (const char* n : {"a", "b", "c"}) Make(n, &from->transform())->transform().SetLocalPosition(Vec3(1, 0, 0));
    MonoClassExtensions::MoveChildren(*from, *to);
    // Moving a child shrinks the source's list. A loop counting upward over it would take "a",
    // then "c", and leave "b" behind; the zero here and the full list below rule that out.
    EXPECT_EQ(from->transform().childCount(), 0);
    EXPECT_EQ(ChildNames(*to), (std::vector<std::string>{"existing", "a", "b", "c"}));
    ExpectNear(to->transform().GetChild(3)->position(), Vec3(6, 0, 0));
    MonoClassExtensions::MoveChildren(*from, *to); // empty: nothing happens
    EXPECT_EQ(to->transform().childCount(), 4);
}

TEST_F(MonoClassExtensionsTest, LayerCollisionMaskSetsABitPerCollidingLayer) {
    GameObject* g = Make("g");
    g->SetLayer(3);
    Layers::Reset();
    // All 32 bits set read as -1 in a signed int.
    EXPECT_EQ(MonoClassExtensions::GetLayerCollisionMask(*g, 8), -1) << "every layer collides";
    // The ignored pairs include layer 8 with itself, and they hold in both directions: below,
    // layers 3 and 0 each lose bit 8 although 8 was given first here.
    for (int i = 0; i < Layers::kCount; ++i) Layers::IgnoreLayerCollision(8, i);
    EXPECT_EQ(MonoClassExtensions::GetLayerCollisionMask(*g, 8), 0) << "none collides";
    Layers::IgnoreLayerCollision(3, 31);
    // -1 asks for the object's own layer, 3: it collides with all but 8 (ignored above) and 31.
    EXPECT_EQ(static_cast<uint32_t>(MonoClassExtensions::GetLayerCollisionMask(*g, -1)), ~((1u << 8) | (1u << 31)));
    EXPECT_EQ(static_cast<uint32_t>(MonoClassExtensions::GetLayerCollisionMask(*g, 0)), ~(1u << 8)) << "the object's layer is not consulted";
    EXPECT_TRUE(errors.empty());
    // Layers run from 0 to 31, so 32 is rejected with an empty mask and one error.
    EXPECT_EQ(MonoClassExtensions::GetLayerCollisionMask(*g, 32), 0);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MonoClassExtensionsTest, TransformSettersWorkInWorldSpace) {
    GameObject* parent = Make("parent");
    parent->transform().SetPosition(Vec3(1, 2, 3));
    // The tilted parent makes local and world axes differ: changing only the local x would shift
    // both world x and world y, and the checks on the untouched coordinates would fail.
    parent->transform().SetEulerAngles(Vec3(0, 0, 45));
    GameObject* g = Make("g", &parent->transform());
    g->transform().SetLocalPosition(Vec3(4, 5, 6));
    g->transform().SetLocalScale(Vec3(3.0f));
    g->transform().SetLocalEulerAngles(Vec3(10, 20, 30));
    const Vec3 before = g->transform().position();
    MonoClassExtensions::SetPositionX(g->transform(), -7);
    ExpectNear(g->transform().position(), Vec3(-7, before.y, before.z));
    MonoClassExtensions::SetPositionY(g->transform(), 8);
    ExpectNear(g->transform().position(), Vec3(-7, 8, before.z));
    MonoClassExtensions::SetPositionZ(g->transform(), 9);
    ExpectNear(g->transform().position(), Vec3(-7, 8, 9));

    MonoClassExtensions::ResetTransform(g->transform());
    // The position is reset in world space, while rotation and scale are reset relative to the
    // parent. With the parent at (1, 2, 3), the local position is therefore not zero, and the
    // object still has the parent's 45 degree tilt.
    ExpectNear(g->transform().position(), Vec3(0.0f));
    EXPECT_EQ(g->transform().localRotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(g->transform().localScale(), Vec3(1.0f));
}

TEST_F(MonoClassExtensionsTest, NearestPointOnLine) {
    const Vec3 point(3, 7, 0);
    const Vec3 onLine(1, 1, 0);
    // The offset from onLine to point is (2, 6, 0). Its projection on the normalised direction (1,
    // 0, 0) is 2, so the answer is (1 + 2, 1, 0). Left unnormalised, the length of 5 would carry
    // it much farther.
    ExpectNear(MonoClassExtensions::NearestPointOnLine(Vec3(5, 0, 0), point, onLine, false), Vec3(3, 1, 0));
    ExpectNear(MonoClassExtensions::NearestPointOnLine(Vec3(1, 0, 0), point, onLine, true), Vec3(3, 1, 0));
    // Too short to normalise: the direction becomes zero and the answer is pointOnLine.
    for (Vec3 d : {Vec3(0.0f), Vec3(0.000005f, 0, 0), Vec3(0, -0.000007f, 0)})
        EXPECT_EQ(MonoClassExtensions::NearestPointOnLine(d, point, onLine, false), onLine);
    // A "normalised" direction of length 2 moves the answer four times as far along the line.
    ExpectNear(MonoClassExtensions::NearestPointOnLine(Vec3(2, 0, 0), point, onLine, true), Vec3(9, 1, 0));
}

} // namespace
} // namespace sb::test
