/*
 * Covers how a mesh renderer gets its bounds, mesh and visibility, and above all who owns the
 * material it draws with. Setting a material shares it, while asking for one through material()
 * swaps in a copy private to that renderer. The later tests follow such copies through being
 * prepared ahead, handed out, and kept for reuse after their renderer is destroyed. A last test
 * covers a material's opacity on its own.
 */
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "support/EngineFixture.h"

namespace sb {
namespace {

class MeshRendererTest : public test::EngineFixture {
protected:
    // Assigns the fixture's material by SetMaterial, so boxes share it until a test calls
    // material() on one of them.
    MeshRenderer* MakeBox(Vec3 position) {
        GameObject* o = Make("Box");
        o->transform().SetLocalPosition(position);
        o->AddComponent<MeshFilter>()->shape = MeshShape::Box;
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMaterial(&shared);
        return r;
    }
    Material shared;
};

TEST_F(MeshRendererTest, WorldBoundsFollowTheTransform) {
    MeshRenderer* r = MakeBox(Vec3(1, 2, 3));
    r->transform().SetLocalScale(Vec3(2, 1, 4));
    Bounds b = r->bounds();
    EXPECT_EQ(b.center, Vec3(1, 2, 3));
    EXPECT_EQ(b.size, Vec3(2, 1, 4));
    // The bounds stay aligned to the world axes, so a quarter turn about y takes the size from (2,
    // 1, 4) to (4, 1, 2).
    r->transform().SetLocalRotation(Euler(0, 90, 0)); // x and z swap
    b = r->bounds();
    EXPECT_NEAR(b.size.x, 4, 1e-4f);
    EXPECT_NEAR(b.size.z, 2, 1e-4f);
    // With no mesh the bounds shrink to a point at the object's position instead of keeping the
    // last size.
    r->GetComponent<MeshFilter>()->shape = MeshShape::None;
    EXPECT_EQ(r->bounds().size, Vec3(0));
    EXPECT_EQ(r->bounds().center, Vec3(1, 2, 3));
}

// The renderer keeps the filter it found; a filter removed or added must still count.
TEST_F(MeshRendererTest, TheMeshComesFromTheFilterThereIsNow) {
    MeshRenderer* r = MakeBox(Vec3(0.0f));
    ASSERT_NE(r->mesh(), nullptr);
    Destroy(r->GetComponent<MeshFilter>());
    Step();
    EXPECT_EQ(r->mesh(), nullptr);
    // The renderer has just looked and found no filter; that answer must not stick either.
    r->gameObject().AddComponent<MeshFilter>()->shape = MeshShape::Box;
    EXPECT_NE(r->mesh(), nullptr);
}

TEST_F(MeshRendererTest, IsVisibleAsksEveryEnabledCameraEvenHeadless) {
    MeshRenderer* r = MakeBox(Vec3(0, 0, 10));
    EXPECT_FALSE(r->isVisible()) << "no camera";
    Camera* back = Make("Back")->AddComponent<Camera>();
    // Half a turn about y points this camera along -z, while the box sits at z = +10.
    back->transform().SetLocalRotation(Euler(0, 180, 0));
    EXPECT_FALSE(r->isVisible()) << "the only camera looks away";
    Make("Front")->AddComponent<Camera>();
    EXPECT_TRUE(r->isVisible());
    r->SetEnabled(false);
    EXPECT_FALSE(r->isVisible());
}

TEST_F(MeshRendererTest, MaterialGivesThisRendererItsOwnCopy) {
    shared.SetColor("_TopColor", Rgba{1, 0, 0, 1});
    MeshRenderer* a = MakeBox(Vec3(0));
    MeshRenderer* b = MakeBox(Vec3(1));
    Material* own = a->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(a->material(), own) << "the same copy on later calls";
    own->SetColor("_TopColor", Rgba{1, 0, 0, 0.25f});
    // The write to the copy must not show through: the shared alpha stays 1 although the copy's is
    // now 0.25.
    EXPECT_EQ(shared.GetColor("_TopColor").a, 1.0f);
    EXPECT_EQ(b->sharedMaterial.Get(), &shared);

    // Another material set and a copy asked for again: the first copy stays alive for whoever holds it.
    Ref<Material> held(own);
    a->SetMaterial(&shared);
    Material* second = a->material();
    EXPECT_NE(second, own);
    EXPECT_TRUE(held);
    // Given its own earlier copy back, the renderer must recognise it and not make a copy of the
    // copy.
    a->SetMaterial(own);
    EXPECT_EQ(a->material(), own);
}

// A copy made ready ahead (a spare blade's) is filled when it is handed out, from the
// material in use then, whatever it was shaped after, and takes its identity then.
TEST_F(MeshRendererTest, APreparedCopyHoldsTheMaterialAsItIsWhenHandedOut) {
    Material standard;
    standard.name = "Standard";
    standard.SetColor("_TopColor", Rgba{1, 0, 0, 1});
    MeshRenderer* r = MakeBox(Vec3(0));
    r->PrepareCopy(&standard);
    // The second call shapes the spare after a different material from the one in use at the
    // hand-out, so values kept from preparation would show up below.
    r->PrepareCopy(&shared);
    standard.SetColor("_TopColor", Rgba{0, 1, 0, 0.5f});
    standard.lit = false;
    // Takes its id after the copy was prepared but before it is handed out; a larger id on the
    // copy shows that its identity dates from the hand-out.
    Material madeBefore;
    r->SetMaterial(&standard);
    Material* copy = r->material();
    ASSERT_NE(copy, &standard);
    EXPECT_EQ(copy->colors, standard.colors);
    EXPECT_FALSE(copy->lit);
    EXPECT_EQ(copy->name, "Standard (Instance)");
    EXPECT_GT(copy->InstanceId(), madeBefore.InstanceId());
    EXPECT_TRUE(Ref<Material>(copy));
    EXPECT_EQ(r->sharedMaterial.Get(), copy);
    EXPECT_EQ(r->material(), copy);
}

// A renderer's copies are kept for later renderers when it goes: what one had in its last
// life (its values, its handles) must not reach the next.
TEST_F(MeshRendererTest, ACopyOfARendererThatWentComesBackWithNothingOfItsLastLife) {
    Material tinted;
    tinted.name = "Tinted";
    tinted.SetColor("_TopColor", Rgba{0, 0, 1, 0.5f});
    tinted.transparent = true;
    tinted.softEdge = true;
    MeshRenderer* gone = MakeBox(Vec3(0));
    gone->SetMaterial(&tinted);
    Material* old = gone->material();
    // Neither material used further down has this property, so a leftover of it would make the
    // colour comparison fail.
    old->SetColor("_Glow", Rgba{1, 1, 0, 1});
    // Leaves a prepared copy that was never handed out, next to the one in use, when the renderer
    // goes.
    gone->PrepareCopy(&tinted);
    Ref<Material> held(old);
    Destroy(&gone->gameObject());
    Step();
    EXPECT_FALSE(held);

    shared.name = "Plain";
    MeshRenderer* plain = MakeBox(Vec3(1));
    MeshRenderer* bare = MakeBox(Vec3(2));
    // With no material set, material() still returns a usable copy, made from a default material.
    bare->SetMaterial(nullptr);
    const Material defaults;
    for (auto [r, from, name] : {std::tuple{plain, static_cast<const Material*>(&shared), "Plain (Instance)"}, std::tuple{bare, &defaults, "Default (Instance)"}}) {
        Material* copy = r->material();
        EXPECT_EQ(copy->name, name);
        EXPECT_EQ(copy->colors, from->colors) << name;
        EXPECT_EQ(copy->transparent, from->transparent) << name;
        EXPECT_EQ(copy->softEdge, from->softEdge) << name;
        EXPECT_TRUE(Ref<Material>(copy)) << name;
    }
    // Asked again now that new copies have been handed out: reuse must not bring an old handle
    // back to life.
    EXPECT_FALSE(held) << "a handle to the last life still reads it as gone";
}

TEST(Material, OpacityComesFromTheTopColourWhenThereIsOne) {
    Material m;
    EXPECT_FALSE(m.DrawsTransparent());
    m.SetMainColor(Rgba{1, 1, 1, 0.5f});
    EXPECT_FLOAT_EQ(m.opacity(), 0.5f);
    EXPECT_TRUE(m.DrawsTransparent());
    // The top colour's alpha replaces the main colour's and is not multiplied with it: 1, not 0.5.
    // The transparent flag then forces blending even at full opacity.
    m.SetColor("_TopColor", Rgba{1, 1, 1, 1});
    EXPECT_FLOAT_EQ(m.opacity(), 1.0f);
    EXPECT_FALSE(m.DrawsTransparent());
    m.transparent = true;
    EXPECT_TRUE(m.DrawsTransparent());
    EXPECT_FALSE(m.HasProperty("_Glow"));
    // A colour that was never set reads as all zeros, alpha included.
    EXPECT_EQ(m.GetColor("_Glow"), (Rgba{0, 0, 0, 0}));
}

} // namespace
} // namespace sb
