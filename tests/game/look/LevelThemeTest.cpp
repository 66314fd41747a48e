// The world's look by level: which theme a level number takes, how a theme
// paints its materials, fog, light and clear colour, and the blob shadow's
// place and size under a moving, turning parent.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Transform.h"
#include "engine/settings/MemorySettingsStore.h"
#include "game/flow/Level.h"
#include "game/look/BlobShadow.h"
#include "game/look/LevelTheme.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Covers how a level number becomes a look and how a blob shadow stays under its parent. The index
// cases call ThemeIndex alone; the LevelTheme tests then paint plain materials, the static
// RenderSettings and a camera from two small themes, either through the first run or by calling
// Apply. The BlobShadow tests move objects, step a frame and compare the shadow's world position,
// tilt and scale, including when a shadow already placed has to be placed again.
struct ThemeCase {
    const char* name;
    int level, levelsPerTheme, count, index;
};
// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of the struct's raw bytes.
void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.name; }

class ThemeIndexTest : public ::testing::TestWithParam<ThemeCase> {};

// The index is (level − 1) / levelsPerTheme in whole numbers, modulo count, with level and
// levelsPerTheme raised to at least 1. Level 137 with blocks of 5 and 4 themes gives 136 / 5 = 27,
// and 27 mod 4 = 3.
TEST_P(ThemeIndexTest, TheLevelNumberPicksItsBlockOfLevelsTheme) {
    const ThemeCase& c = GetParam();
    EXPECT_EQ(LevelTheme::ThemeIndex(c.level, c.levelsPerTheme, c.count), c.index);
}

// The cases sit on the edges: both sides of a block boundary, the wrap after the last theme,
// inputs below 1, and no themes, where −1 stands for none and a modulo by zero has to be avoided.
// The lambda turns each name into part of the test's name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Levels, ThemeIndexTest,
                         ::testing::Values(ThemeCase{"FirstLevel", 1, 5, 4, 0}, ThemeCase{"LastOfTheFirstBlock", 5, 5, 4, 0},
                                           ThemeCase{"FirstOfTheSecondBlock", 6, 5, 4, 1},
                                           ThemeCase{"LastTheme", 20, 5, 4, 3}, ThemeCase{"WrapsRound", 21, 5, 4, 0},
                                           ThemeCase{"FarOn", 137, 5, 4, 3}, ThemeCase{"ZeroCountsAsOne", 0, 5, 4, 0},
                                           ThemeCase{"NegativeCountsAsOne", -7, 5, 4, 0},
                                           ThemeCase{"OneLevelEach", 3, 1, 4, 2}, ThemeCase{"ZeroLevelsPerThemeIsOne", 3, 0, 4, 2},
                                           ThemeCase{"NoThemes", 3, 5, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

class LevelThemeTest : public EngineFixture {
protected:
    // No frame is stepped here, so a test can still store a level before the theme's first run or
    // call Apply by itself. With 5 levels per theme, levels 1 to 5 take dawn and 6 to 10 take
    // night.
    void SetUp() override {
        EngineFixture::SetUp();
        SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
        RenderSettings::Reset();
        // The two themes name different roles on purpose: night has no skyTop, and dawn has no
        // light, accent or obstacle1, so a test can see what a missing role does.
        dawn.colors = {{"ground", Rgba{0.2f, 0.8f, 0.2f, 1}}, {"fog", Rgba{1, 0.9f, 0.8f, 1}}, {"skyTop", Rgba{0.5f, 0.8f, 0.95f, 1}}};
        night.colors = {{"ground", Rgba{0.1f, 0.1f, 0.3f, 1}}, {"obstacle1", Rgba{1, 0.5f, 0, 1}}, {"accent", Rgba{0.5f, 1, 0, 1}},
                        {"fog", Rgba{0.3f, 0.3f, 0.5f, 1}}, {"light", Rgba{0.5f, 0.5f, 0.6f, 1}}};
        // The alpha of 0.4 differs from the accent's 1, which shows whether painting replaces the
        // opacity.
        glow.SetMainColor(Rgba{1, 1, 1, 0.4f});
        cam = Make("Camera")->AddComponent<Camera>();
        theme = Make("Level Theme")->AddComponent<LevelTheme>();
        theme->themes = {Ref<Theme>(&dawn), Ref<Theme>(&night)};
        theme->levelsPerTheme = 5;
        theme->camera = cam;
        // Each paint gives a material, the role whose colour it takes, the shader property to set
        // and a shade; the 0.2 on block asks for a gradient, the zeros for a flat colour.
        theme->paints = {{Ref<Material>(&ground), "ground", "_Color", 0},
                         {Ref<Material>(&block), "obstacle1", "_Color", 0.2f},
                         {Ref<Material>(&glow), "accent", "_Color", 0}};
    }
    void TearDown() override {
        RenderSettings::Reset();
        SettingsStore::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    // Themes and materials are fixture members because the components refer to them by address;
    // members still exist while TearDown runs, where a test's locals are already gone.
    Theme dawn, night;
    Material ground, block, glow;
    Camera* cam = nullptr;
    LevelTheme* theme = nullptr;
};

TEST_F(LevelThemeTest, TheStoredLevelsThemePaintsMaterialsFogLightAndSkyAtTheFirstRun) {
    // Has to come before the step, since the first run reads the stored number. Level 7 gives (7 −
    // 1) / 5 = 1, which is night.
    Level{}.SetLevelNumber(7);
    Step();
    EXPECT_EQ(theme->current(), &night);
    EXPECT_EQ(ground.color(), (Rgba{0.1f, 0.1f, 0.3f, 1}));
    EXPECT_EQ(RenderSettings::fogColor, (Rgba{0.3f, 0.3f, 0.5f, 1}));
    EXPECT_EQ(RenderSettings::lightColor, (Rgba{0.5f, 0.5f, 0.6f, 1}));
    // A role the theme lacks leaves that setting as it was.
    EXPECT_EQ(cam->backgroundColor, Camera{}.backgroundColor);
}

TEST_F(LevelThemeTest, AShadedPaintIsAGradientFromDarkerBottomToLighterTop) {
    theme->Apply(6);
    // With a shade of 0.2 the bottom is the colour times 0.8, so 1 and 0.5 become 0.8 and 0.4. The
    // top goes 0.2 of the way to white: 0.5 becomes 0.6, 0 becomes 0.2, and 1 stays at 1.
    const Rgba bottom = block.GetColor("_Color"), top = block.GetColor("_TopColor");
    EXPECT_FLOAT_EQ(bottom.r, 0.8f);
    EXPECT_FLOAT_EQ(bottom.g, 0.4f);
    EXPECT_FLOAT_EQ(top.r, 1.0f);
    EXPECT_FLOAT_EQ(top.g, 0.6f);
    EXPECT_FLOAT_EQ(top.b, 0.2f);
}

TEST_F(LevelThemeTest, ASeeThroughMaterialKeepsItsOpacityWhenPainted) {
    theme->Apply(6);
    // Red, green and blue come from the accent while alpha stays the material's own 0.4; the
    // accent's alpha of 1 would make it opaque.
    EXPECT_EQ(glow.color(), (Rgba{0.5f, 1, 0, 0.4f}));
}

TEST_F(LevelThemeTest, ReapplyingAnotherLevelRepaintsEverythingTheThemeNames) {
    theme->Apply(6);
    // Goes from night to dawn on the same objects, so a colour kept from the first call would
    // show. Dawn does name skyTop, and the camera's clear colour takes it.
    theme->Apply(1);
    EXPECT_EQ(theme->current(), &dawn);
    EXPECT_EQ(ground.color(), (Rgba{0.2f, 0.8f, 0.2f, 1}));
    EXPECT_EQ(cam->backgroundColor, (Rgba{0.5f, 0.8f, 0.95f, 1}));
}

TEST_F(LevelThemeTest, NoThemesLogsOneLineAndPaintsNothing) {
    theme->themes.clear();
    const Rgba before = ground.color();
    // Called before any first run, so current() is still null from the start and has to stay so.
    // The log line names the object and the level asked for.
    theme->Apply(3);
    EXPECT_TRUE(Logged("LevelTheme on \"Level Theme\": no theme for level 3"));
    EXPECT_EQ(ground.color(), before);
    EXPECT_EQ(theme->current(), nullptr);
}

class BlobShadowTest : public EngineFixture {};

// The scale factor is 1 − (height − groundHeight) / fadeHeight, held at minScale or above. Height
// 5.1 gives 1 − 5 / 10 = 0.5; height 30 would give −1.99 and is held at 0.4.
TEST_F(BlobShadowTest, TheShadowLiesFlatOnTheGroundUnderItsTurningParentAndShrinksWithHeight) {
    GameObject* block = Make("Block");
    // The parent's scale of 2 must not show in the result: the world size expected below is 3 by 2
    // times the factor, so the shadow has to divide it out.
    block->transform().SetLocalScale(Vec3(2.0f));
    GameObject* shadowObject = Make("Shadow", &block->transform());
    BlobShadow* shadow = shadowObject->AddComponent<BlobShadow>();
    shadow->groundHeight = 0.1f;
    shadow->size = Vec2(3, 2);
    shadow->fadeHeight = 10;
    shadow->minScale = 0.4f;
    for (const auto& [height, k] : {std::pair{0.1f, 1.0f}, std::pair{5.1f, 0.5f}, std::pair{30.0f, 0.4f}}) {
        block->transform().SetPosition(Vec3(1, height, 4));
        // A quarter turn about z would stand a plain child on its edge; the shadow has to cancel
        // it to keep its up axis on world y.
        block->transform().SetEulerAngles(Vec3(0, 0, 90));
        Step();
        const Transform& t = shadowObject->transform();
        EXPECT_NEAR(t.position().x, 1, 1e-5f);
        EXPECT_NEAR(t.position().y, 0.1f, 1e-5f);
        EXPECT_NEAR(t.position().z, 4, 1e-5f);
        EXPECT_NEAR(t.up().y, 1, 1e-5f) << "lies flat at height " << height;
        EXPECT_NEAR(t.lossyScale().x, 3 * k, 1e-4f) << "at height " << height;
        EXPECT_NEAR(t.lossyScale().z, 2 * k, 1e-4f) << "at height " << height;
    }
}

// A passed obstacle's shadow may wait behind the camera, but one whose parent comes
// back into view is under it again within a few frames, and one in view every frame.
TEST_F(BlobShadowTest, AShadowLeftBehindTheCameraIsPlacedAgainWhenItsParentComesBack) {
    GameObject* camera = Make("Main Camera");
    camera->AddComponent<Camera>(); // at the origin, looking along +z
    GameObject* ahead = Make("Ahead");
    Make("Shadow", &ahead->transform())->AddComponent<BlobShadow>();
    GameObject* passed = Make("Passed");
    Make("Shadow", &passed->transform())->AddComponent<BlobShadow>();
    passed->transform().SetPosition(Vec3(0, 1, -60));
    Step();
    // Long enough for the passed shadow to have been left waiting, while the one in view must
    // match its parent's new x after each single frame.
    for (int frame = 0; frame < 40; ++frame) {
        ahead->transform().SetPosition(Vec3(0.1f * frame, 1, 20));
        Step();
        EXPECT_NEAR(ahead->transform().GetChild(0)->position().x, 0.1f * frame, 1e-5f) << "frame " << frame;
    }
    passed->transform().SetPosition(Vec3(3, 1, 15));
    // Sixteen frames is the longest wait allowed before a returning shadow must be in place;
    // waiting longer would show it apart from its parent.
    Step(16);
    EXPECT_NEAR(passed->transform().GetChild(0)->position().x, 3, 1e-5f);
    EXPECT_NEAR(passed->transform().GetChild(0)->position().z, 15, 1e-5f);
}

// A shadow placed once is left alone while nothing it reads changes, and placed again
// after any change up its chain, to itself or to its own values (the changes here all
// leave it off the ground or tilted until it is).
TEST_F(BlobShadowTest, AShadowIsPlacedAgainAfterAnyChangeUpItsChainToItselfOrToItsValues) {
    // The shadow stands at its parent's world x and z, at groundHeight. The parent starts at (2,
    // 1, 0): a root at x 5 puts it at 7, a root tilted by 90° about z turns it to x −1, and
    // hanging under the object at x −3 with its local place kept gives −3 + 2 = −1. Moving the
    // shadow by hand changes nothing, as it returns to x 2.
    struct Case {
        const char* change;
        Vec3 expected; // the shadow's world position after it
        // A plain function pointer is enough because the lambdas capture nothing; all they change
        // comes in as arguments.
        void (*apply)(Transform& root, Transform& parent, Transform& other, BlobShadow& shadow);
    };
    const Case cases[] = {
        {"the parent's parent rises", {7, 0.08f, 0}, [](Transform& root, Transform&, Transform&, BlobShadow&) { root.SetLocalPosition({5, 3, 0}); }},
        {"the parent's parent tilts", {-1, 0.08f, 0}, [](Transform& root, Transform&, Transform&, BlobShadow&) { root.SetLocalEulerAngles({0, 0, 90}); }},
        {"the parent is put under a moved object", {-1, 0.08f, 0}, [](Transform&, Transform& parent, Transform& other, BlobShadow&) { parent.SetParent(&other, false); }},
        {"the parent's parent is put under a moved object", {-1, 0.08f, 0}, [](Transform& root, Transform&, Transform& other, BlobShadow&) { root.SetParent(&other, false); }},
        {"the shadow is put under another parent", {-3, 0.08f, 0}, [](Transform&, Transform&, Transform& other, BlobShadow& s) { s.transform().SetParent(&other, false); }},
        {"the shadow itself is moved", {2, 0.08f, 0}, [](Transform&, Transform&, Transform&, BlobShadow& s) { s.transform().SetLocalPosition({7, 7, 7}); }},
        {"its ground height changes", {2, 0.5f, 0}, [](Transform&, Transform&, Transform&, BlobShadow& s) { s.groundHeight = 0.5f; }},
    };
    for (const Case& c : cases) {
        GameObject* root = Make("Root");
        GameObject* parent = Make("Parent", &root->transform());
        parent->transform().SetLocalPosition({2, 1, 0});
        parent->transform().SetLocalEulerAngles({0, -90, 0}); // the shadow undoes the turn
        GameObject* elsewhere = Make("Elsewhere");
        elsewhere->transform().SetLocalPosition({-3, 2, 0});
        // Other keeps a zero local position and gets its place from Elsewhere alone, so a shadow
        // that looked just at its new direct parent's local values would miss the offset.
        GameObject* other = Make("Other", &elsewhere->transform());
        BlobShadow* shadow = Make("Shadow", &parent->transform())->AddComponent<BlobShadow>();
        // Places the shadow once before the change. Without this frame the next would be its first
        // placement, and the case would pass even if changes went unnoticed.
        Step();
        EXPECT_NEAR(glm::distance(shadow->transform().position(), Vec3(2, 0.08f, 0)), 0, 1e-5f) << c.change;
        c.apply(root->transform(), parent->transform(), other->transform(), *shadow);
        Step();
        EXPECT_NEAR(glm::distance(shadow->transform().position(), c.expected), 0, 1e-5f) << c.change;
        EXPECT_NEAR(shadow->transform().up().y, 1, 1e-5f) << c.change << ": still flat";
        // Every object of the case hangs under one of these two, whichever way it was reparented,
        // so destroying both clears the world for the next case.
        Destroy(root);
        Destroy(elsewhere);
        Step();
    }
}

// With scaleWithParent the size is multiplied by the parent's scale instead of being a world size:
// 1.2 × 1.1 = 1.32 and 1.2 × 0.715 = 0.858.
TEST_F(BlobShadowTest, ASmallerParentCastsASmallerShadowWhenTheSizeIsInItsUnits) {
    for (const float parentScale : {1.1f, 0.715f}) {
        GameObject* blade = Make("Blade");
        blade->transform().SetLocalScale(Vec3(parentScale));
        BlobShadow* shadow = Make("Shadow", &blade->transform())->AddComponent<BlobShadow>();
        shadow->size = Vec2(1.2f);
        shadow->scaleWithParent = true;
        // At ground height the shrink factor is 1, so the parent's scale is the one thing that
        // changes the size.
        blade->transform().SetPosition(Vec3(0, shadow->groundHeight, 0)); // on the ground: full size
        Step();
        EXPECT_NEAR(shadow->transform().lossyScale().x, 1.2f * parentScale, 1e-4f);
        EXPECT_NEAR(shadow->transform().lossyScale().z, 1.2f * parentScale, 1e-4f);
    }
}

} // namespace
} // namespace sb::test
