#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/SafeArea.h"

namespace sb {
namespace {

class CanvasLayoutTest : public test::UiFixture {};

TEST_F(CanvasLayoutTest, ScaleFollowsTheReferenceResolutionBetweenWidthAndHeight) {
    struct Case {
        Vec2 screen;
        float match, scale;
    };
    const Case cases[] = {{{540, 960}, 0.5f, 0.5f},   {{1080, 1920}, 0, 1},      {{1080, 1080}, 0, 1},
                          {{1080, 1080}, 1, 0.5625f}, {{1080, 1080}, 0.5f, 0.75f}, {{2160, 960}, 0.5f, 1}};
    for (const Case& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(CanvasLayoutTest, ALandscapeWindowTakesItsOwnMatchAndAPortraitOneKeepsTheUsualOne) {
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->ScaleFactor({960, 540}), 0.5f, 1e-4f) << "no landscape match: the usual one";
    canvas->landscapeMatchWidthOrHeight = 1;
    EXPECT_NEAR(canvas->ScaleFactor({960, 540}), 540.0f / 1920.0f, 1e-4f) << "the portrait layout's height fits";
    EXPECT_NEAR(canvas->ScaleFactor({540, 960}), 0.5f, 1e-4f);
    EXPECT_NEAR(canvas->ScaleFactor({800, 800}), std::sqrt((800.0f / 1080) * (800.0f / 1920)), 1e-4f) << "square is not landscape";
}

TEST_F(CanvasLayoutTest, ASafeAreaPanelGivesUpTheNotchAndHomeBarOfATallScreenAndThePlatformsInsets) {
    GameObject* panel = Element("HUD", nullptr, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    panel->AddComponent<SafeArea>();
    GameObject* bar = Element("Bar", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0), Vec2(0, 100));
    test::ExpectRect(ScreenRectOf(bar), Vec4(0, 910, 540, 960)); // 16:9 is not tall: nothing given up
    Screen::SetSize(540, 1170); // 9:19.5
    test::ExpectRect(ScreenRectOf(panel), Vec4(0, 1170 * 0.025f, 540, 1170 * (1 - 0.045f)));
    const float scale = canvas->ScaleFactor({540, 1170});
    test::ExpectRect(ScreenRectOf(bar), Vec4(0, 1170 * 0.955f - 100 * scale, 540, 1170 * 0.955f));
    Screen::SetSafeInsets({10, 20, 90, 5}); // the platform's own, larger at the top
    test::ExpectRect(ScreenRectOf(panel), Vec4(10, 1170 * 0.025f, 520, 1080));
    Screen::SetSafeInsets({});
    Screen::SetSize(540, 960);
    test::ExpectRect(ScreenRectOf(panel), Vec4(0, 0, 540, 960));
}

// Anchors and pivot place the element against the parent's corners; a change of
// window size must keep it on its corner at its scaled size.
TEST_F(CanvasLayoutTest, AnchorsAndPivotKeepElementsOnTheirCornersWhenTheWindowChanges) {
    canvas->matchWidthOrHeight = 0; // scale = width / 1080
    GameObject* topRight = Element("TopRight", nullptr, Vec2(1), Vec2(1), Vec2(1), Vec2(-20, -40), Vec2(200, 100));
    GameObject* bottomCentre = Element("Bottom", nullptr, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 60), Vec2(400, 80));
    GameObject* band = Element("Band", nullptr, Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(0.5f), Vec2(0, 0), Vec2(-100, 50)); // 50 in from each side

    struct Case {
        int w, h;
    };
    for (Case c : {Case{540, 960}, Case{1080, 1920}, Case{1080, 1350}}) {
        Screen::SetSize(c.w, c.h);
        const float k = c.w / 1080.0f;
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        test::ExpectRect(ScreenRectOf(topRight), Vec4(c.w - 220 * k, c.h - 140 * k, c.w - 20 * k, c.h - 40 * k));
        test::ExpectRect(ScreenRectOf(bottomCentre), Vec4(c.w / 2.0f - 200 * k, 60 * k, c.w / 2.0f + 200 * k, 140 * k));
        test::ExpectRect(ScreenRectOf(band), Vec4(50 * k, c.h / 2.0f - 25 * k, c.w - 50 * k, c.h / 2.0f + 25 * k));
    }
}

TEST_F(CanvasLayoutTest, ChildrenPlaceInTheirParentsRectangleWithItsRotationAndScale) {
    GameObject* panel = Element("Panel", nullptr, Vec2(0), Vec2(0), Vec2(0), Vec2(100, 200), Vec2(400, 300));
    GameObject* child = Element("Child", panel, Vec2(1, 0), Vec2(1, 0), Vec2(1, 0), Vec2(0, 0), Vec2(100, 50));
    // Canvas units at half scale: the panel spans 50..250 x 100..250 on screen.
    test::ExpectRect(ScreenRectOf(child), Vec4(200, 100, 250, 125));
    panel->transform().SetLocalScale(Vec3(2, 2, 1)); // about the panel's pivot (its bottom-left corner)
    test::ExpectRect(ScreenRectOf(child), Vec4(350, 100, 450, 150));
    panel->transform().SetLocalScale(Vec3(1));
    panel->transform().SetLocalRotation(Euler(0, 0, 90)); // the bottom edge turns to point up
    test::ExpectRect(ScreenRectOf(child), Vec4(25, 250, 50, 300));
    // Without a placement of its own an object fills its parent.
    GameObject* fill = Make("Fill", &child->transform());
    panel->transform().SetLocalRotation(Quat(1, 0, 0, 0));
    test::ExpectRect(ScreenRectOf(fill), ScreenRectOf(child));
}

TEST_F(CanvasLayoutTest, NestedCanvasGroupsMultiplyAlphaAndAndTheirFlags) {
    GameObject* outer = Element("Outer", nullptr, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    GameObject* inner = Element("Inner", outer, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    GameObject* leaf = Element("Leaf", inner, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    auto* a = outer->AddComponent<CanvasGroup>();
    auto* b = inner->AddComponent<CanvasGroup>();
    a->alpha = 0.5f;
    b->alpha = 0.4f;
    a->interactable = false;
    EXPECT_FLOAT_EQ(ElementOf(leaf)->alpha, 0.2f);
    EXPECT_FALSE(ElementOf(leaf)->interactable);
    EXPECT_TRUE(ElementOf(leaf)->blocksRaycasts);
    b->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(ElementOf(leaf)->alpha, 0.4f);
    EXPECT_TRUE(ElementOf(leaf)->interactable);
    b->SetEnabled(false); // a disabled group counts for nothing
    EXPECT_FLOAT_EQ(ElementOf(leaf)->alpha, 0.5f);
}

TEST_F(CanvasLayoutTest, HorizontalLayoutLinesUpActiveChildrenAtTheirOwnSize) {
    GameObject* rowObject = Element("Dots", nullptr, Vec2(0), Vec2(0), Vec2(0), Vec2(0, 0), Vec2(600, 100));
    auto* row = rowObject->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 20;
    row->childAlignment = TextAnchor::MiddleCenter;
    GameObject* dots[3];
    for (auto& d : dots) d = Element("Dot", rowObject, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(999, 999), Vec2(60, 40));
    // 3 × 60 + 2 × 20 = 220 wide, centred in 600: starts at 190 (canvas units, half on screen).
    for (int i = 0; i < 3; ++i) test::ExpectRect(ScreenRectOf(dots[i]), Vec4(95 + i * 40, 15, 125 + i * 40, 35));
    dots[1]->SetActive(false);
    test::ExpectRect(ScreenRectOf(dots[2]), Vec4(155, 15, 185, 35));
    row->childAlignment = TextAnchor::LowerRight;
    row->paddingRight = 10;
    row->paddingBottom = 4;
    test::ExpectRect(ScreenRectOf(dots[2]), Vec4(265, 2, 295, 22));
}

} // namespace
} // namespace sb
