/*
 * Checks where canvas elements land on screen and when a canvas is laid out again. The tests build
 * small trees with the fixture's helpers, change a setting, and compare pixel rectangles or
 * UiElement values with results worked out by hand. Positions and sizes are in canvas units
 * against a 1080 x 1920 reference, so at the fixture's 540 x 960 window they come out halved in
 * pixels. The later tests read Interface::Version() and Canvas::LayoutCount() around a change to
 * tell a kept layout from a fresh one. Screen size and safe insets are static state, so a test
 * that alters the insets puts them back before it ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/ui/Button.h"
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
    // The scale is (width / 1080)^(1 - match) * (height / 1920)^match. For 1080 x 1080 that is 1
    // at match 0, 1080 / 1920 = 0.5625 at match 1, and sqrt(1 * 0.5625) = 0.75 halfway. At 2160 x
    // 960 the doubled width and halved height cancel: sqrt(2 * 0.5) = 1.
    const Case cases[] = {{{540, 960}, 0.5f, 0.5f},   {{1080, 1920}, 0, 1},      {{1080, 1080}, 0, 1},
                          {{1080, 1080}, 1, 0.5625f}, {{1080, 1080}, 0.5f, 0.75f}, {{2160, 960}, 0.5f, 1}};
    for (const Case& c : cases) {
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(CanvasLayoutTest, ALandscapeWindowTakesItsOwnMatchAndAPortraitOneKeepsTheUsualOne) {
    canvas->SetMatchWidthOrHeight(0.5f);
    // The usual match of 0.5 gives sqrt((960 / 1080) * (540 / 1920)) = sqrt(0.25) = 0.5, the same
    // as for the upright window.
    EXPECT_NEAR(canvas->ScaleFactor({960, 540}), 0.5f, 1e-4f) << "no landscape match: the usual one";
    canvas->SetLandscapeMatchWidthOrHeight(1);
    // A landscape match of 1 follows the height alone: 540 / 1920 = 0.28125, well below the 0.5 of
    // the usual match, so the two cannot be confused.
    EXPECT_NEAR(canvas->ScaleFactor({960, 540}), 540.0f / 1920.0f, 1e-4f) << "the portrait layout's height fits";
    EXPECT_NEAR(canvas->ScaleFactor({540, 960}), 0.5f, 1e-4f);
    // The square window must still use the match of 0.5, about 0.556; the landscape match would
    // give 800 / 1920, about 0.417.
    EXPECT_NEAR(canvas->ScaleFactor({800, 800}), std::sqrt((800.0f / 1080) * (800.0f / 1920)), 1e-4f) << "square is not landscape";
}

TEST_F(CanvasLayoutTest, ASafeAreaPanelGivesUpTheNotchAndHomeBarOfATallScreenAndThePlatformsInsets) {
    GameObject* panel = Element("HUD", nullptr, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    panel->AddComponent<SafeArea>();
    // Hung from the panel's top edge and stretched to its width, so the bar moves down when the
    // panel gives up space at the top. It is 100 canvas units high, 50 pixels at half scale: 910
    // to 960.
    GameObject* bar = Element("Bar", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0), Vec2(0, 100));
    test::ExpectRect(ScreenRectOf(bar), Vec4(0, 910, 540, 960)); // 16:9 is not tall: nothing given up
    Screen::SetSize(540, 1170); // 9:19.5
    // With no platform insets set, a tall screen loses 2.5 % at the bottom and 4.5 % at the top:
    // 1170 pixels leave 29.25 to 1117.35.
    test::ExpectRect(ScreenRectOf(panel), Vec4(0, 1170 * 0.025f, 540, 1170 * (1 - 0.045f)));
    // Asked of the canvas rather than written as a number, because at this aspect the scale
    // depends on the match, which this test leaves at its default.
    const float scale = canvas->ScaleFactor({540, 1170});
    test::ExpectRect(ScreenRectOf(bar), Vec4(0, 1170 * 0.955f - 100 * scale, 540, 1170 * 0.955f));
    // The order is left, right, top, bottom. Each edge takes the larger of the two insets: the top
    // gives 90 instead of 52.65, so it ends at 1080, while the bottom keeps 29.25 because 5 is
    // smaller. The sides have no share of their own and take 10 and 20 as given.
    Screen::SetSafeInsets({10, 20, 90, 5}); // the platform's own, larger at the top
    test::ExpectRect(ScreenRectOf(panel), Vec4(10, 1170 * 0.025f, 520, 1080));
    // Clearing the insets and the size also shows that the panel returns to the full window, with
    // nothing kept from the tall screen. UiFixture::TearDown resets the size but not the insets.
    Screen::SetSafeInsets({});
    Screen::SetSize(540, 960);
    test::ExpectRect(ScreenRectOf(panel), Vec4(0, 0, 540, 960));
}

// Anchors and pivot place the element against the parent's corners; a change of
// window size must keep it on its corner at its scaled size.
TEST_F(CanvasLayoutTest, AnchorsAndPivotKeepElementsOnTheirCornersWhenTheWindowChanges) {
    canvas->SetMatchWidthOrHeight(0); // scale = width / 1080
    // Anchor and pivot are both the top right corner, so the offset (-20, -40) is the gap to that
    // corner. At 540 x 960, k is 0.5 and the rectangle is 430 to 530 across and 890 to 940 up.
    GameObject* topRight = Element("TopRight", nullptr, Vec2(1), Vec2(1), Vec2(1), Vec2(-20, -40), Vec2(200, 100));
    GameObject* bottomCentre = Element("Bottom", nullptr, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 60), Vec2(400, 80));
    // With anchors apart on x, the size is added to the parent's width: 1080 - 100 = 980 canvas
    // units, centred by the pivot. On y the anchors meet, so 50 is the plain height.
    GameObject* band = Element("Band", nullptr, Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(0.5f), Vec2(0, 0), Vec2(-100, 50)); // 50 in from each side

    struct Case {
        int w, h;
    };
    // The last size has another aspect ratio: the scale stays 1 as at 1080 x 1920, but the height
    // drops to 1350, so elements tied to the top or middle must move without changing size.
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
    // Anchor and pivot sit on the panel's bottom right corner. In canvas units the child covers
    // 400 to 500 by 200 to 250, half of that in pixels.
    GameObject* child = Element("Child", panel, Vec2(1, 0), Vec2(1, 0), Vec2(1, 0), Vec2(0, 0), Vec2(100, 50));
    // Canvas units at half scale: the panel spans 50..250 x 100..250 on screen.
    test::ExpectRect(ScreenRectOf(child), Vec4(200, 100, 250, 125));
    // The panel now reaches from 100 to 900 in canvas units, and the child doubles with it to 700
    // to 900 by 200 to 300, which is 350 to 450 by 100 to 150 on screen.
    panel->transform().SetLocalScale(Vec3(2, 2, 1)); // about the panel's pivot (its bottom-left corner)
    test::ExpectRect(ScreenRectOf(child), Vec4(350, 100, 450, 150));
    panel->transform().SetLocalScale(Vec3(1));
    // The scale is put back first so that the turn is tested alone. A quarter turn
    // counter-clockwise sends panel point (x, y) to (-y, x): the child's 300 to 400 by 0 to 50
    // becomes -50 to 0 by 300 to 400, and from the pivot at (100, 200) that is 50 to 100 by 500 to
    // 600, halved on screen.
    panel->transform().SetLocalRotation(Euler(0, 0, 90)); // the bottom edge turns to point up
    test::ExpectRect(ScreenRectOf(child), Vec4(25, 250, 50, 300));
    // Without a placement of its own an object fills its parent.
    GameObject* fill = Make("Fill", &child->transform());
    // The identity rotation, with w first. The two rectangles are compared with each other, so the
    // check does not depend on where the child is.
    panel->transform().SetLocalRotation(Quat(1, 0, 0, 0));
    test::ExpectRect(ScreenRectOf(fill), ScreenRectOf(child));
}

TEST_F(CanvasLayoutTest, NestedCanvasGroupsMultiplyAlphaAndAndTheirFlags) {
    GameObject* outer = Element("Outer", nullptr, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    GameObject* inner = Element("Inner", outer, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    GameObject* leaf = Element("Leaf", inner, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    auto* a = outer->AddComponent<CanvasGroup>();
    auto* b = inner->AddComponent<CanvasGroup>();
    a->SetAlpha(0.5f);
    b->SetAlpha(0.4f);
    a->SetInteractable(false);
    // Alphas multiply down the tree: 0.5 * 0.4 = 0.2. One group that is not interactable is enough
    // to switch the leaf off, while blocking stays on because neither group cleared it.
    EXPECT_FLOAT_EQ(ElementOf(leaf)->alpha, 0.2f);
    EXPECT_FALSE(ElementOf(leaf)->interactable);
    EXPECT_TRUE(ElementOf(leaf)->blocksRaycasts);
    // Ignoring the parents cuts the chain at the inner group: its own 0.4 is the result and the
    // outer group's interactable flag no longer reaches the leaf.
    b->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(ElementOf(leaf)->alpha, 0.4f);
    EXPECT_TRUE(ElementOf(leaf)->interactable);
    // Disabling the inner group also drops its ignore flag, so the outer group's 0.5 applies
    // again, without the factor of 0.4.
    b->SetEnabled(false); // a disabled group counts for nothing
    EXPECT_FLOAT_EQ(ElementOf(leaf)->alpha, 0.5f);
}

TEST_F(CanvasLayoutTest, HorizontalLayoutLinesUpActiveChildrenAtTheirOwnSize) {
    GameObject* rowObject = Element("Dots", nullptr, Vec2(0), Vec2(0), Vec2(0), Vec2(0, 0), Vec2(600, 100));
    auto* row = rowObject->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(20);
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    GameObject* dots[3];
    // The position of (999, 999) lies far outside the row, so the expected rectangles can come out
    // only if the layout group overrides it. The size of 60 x 40 must survive.
    for (auto& d : dots) d = Element("Dot", rowObject, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(999, 999), Vec2(60, 40));
    // 3 × 60 + 2 × 20 = 220 wide, centred in 600: starts at 190 (canvas units, half on screen).
    for (int i = 0; i < 3; ++i) test::ExpectRect(ScreenRectOf(dots[i]), Vec4(95 + i * 40, 15, 125 + i * 40, 35));
    // An inactive child leaves no gap: two dots take 2 * 60 + 20 = 140, start at (600 - 140) / 2 =
    // 230, and the second runs from 310 to 370, or 155 to 185 on screen.
    dots[1]->SetActive(false);
    test::ExpectRect(ScreenRectOf(dots[2]), Vec4(155, 15, 185, 35));
    row->SetChildAlignment(TextAnchor::LowerRight);
    // The order is left, right, top, bottom. The last dot ends at 600 - 10 = 590 and starts at
    // 530, and its lower edge is at 4; halved, that is 265 to 295 by 2 to 22.
    row->SetPadding(0, 10, 0, 4);
    test::ExpectRect(ScreenRectOf(dots[2]), Vec4(265, 2, 295, 22));
}

// The interface's version number stands for everything the layout reads: each kind
// of change moves it on and lays the canvas out again once; a write that changes no
// value moves it on but lays nothing out; a change outside the canvases (the 3D
// world's objects coming, going and moving) does neither.
TEST_F(CanvasLayoutTest, EveryChangeTheLayoutReadsLaysOutAgainOnceAndNothingElseDoes) {
    // One panel carries a group, a row and a safe area, so changes to all three kinds of component
    // can be tried on the same tree.
    GameObject* panel = Element("Panel", nullptr, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* row = panel->AddComponent<HorizontalLayoutGroup>();
    auto* safe = panel->AddComponent<SafeArea>();
    Image* box = Box("Box", panel, Vec2(500, 500), Vec2(200, 200));
    auto* rect = box->GetComponent<RectTransform>();
    auto* button = box->gameObject().AddComponent<Button>();
    GameObject* world = Make("Obstacles"); // a 3D object, under no canvas
    GameObject* outsider = Make("Outsider");
    struct Case {
        const char* what;
        std::function<void()> change;
        bool laysOut;
        // The version normally moves exactly when a layout follows, so a case states this field
        // only where the two differ, as the rewritten fields do.
        bool movesVersion = laysOut;
    };
    // The cases run in order on the same objects and build on each other. The element is activated
    // after it was deactivated, the outsider moves out after it moved in, and the repeated size of
    // (50, 60) is unchanged only because an earlier case set it. Moving or removing a case can
    // change what a later one proves.
    const Case cases[] = {
        {"an anchored position", [&] { rect->SetAnchoredPosition(Vec3(10, 20, 0)); }, true},
        {"anchors", [&] { rect->SetAnchors(Vec2(0.25f)); }, true},
        {"a pivot", [&] { rect->SetPivot(Vec2(0)); }, true},
        {"a size", [&] { rect->SetSizeDelta(Vec2(50, 60)); }, true},
        {"a group's alpha", [&] { group->SetAlpha(0.5f); }, true},
        {"a group's touch blocking", [&] { group->SetBlocksRaycasts(false); }, true},
        {"a row's spacing", [&] { row->SetSpacing(12); }, true},
        {"a row's padding", [&] { row->SetPadding(1, 2, 3, 4); }, true},
        {"a safe area's tall aspect", [&] { safe->SetTallAspect(1.5f); }, true},
        {"a button's colour", [&] { button->SetNormalColor(Rgba{1, 0, 0, 1}); }, true},
        {"a button made unusable", [&] { button->SetInteractable(false); }, true},
        {"the canvas's reference size", [&] { canvas->SetReferenceResolution(Vec2(720, 1280)); }, true},
        {"a local scale", [&] { box->transform().SetLocalScale(Vec3(2, 2, 1)); }, true},
        {"a local rotation", [&] { box->transform().SetLocalEulerAngles(Vec3(0, 0, 30)); }, true},
        {"fields written as content writes them, to the same values", [&] { rect->OnFieldsWritten(); }, false, true},
        {"an element deactivated", [&] { box->gameObject().SetActive(false); }, true},
        {"an element activated", [&] { box->gameObject().SetActive(true); }, true},
        {"a component disabled", [&] { group->SetEnabled(false); }, true},
        {"a new element", [&] { Box("New", panel, Vec2(100, 100), Vec2(10, 10)); }, true},
        {"an object moved in", [&] { outsider->transform().SetParent(&panel->transform(), false); }, true},
        {"an object moved out", [&] { outsider->transform().SetParent(nullptr, false); }, true},
        {"the screen's size", [&] { Screen::SetSize(600, 960); }, true},
        {"the safe insets", [&] { Screen::SetSafeInsets({0, 0, 30, 0}); }, true},
        {"nothing", [] {}, false},
        {"the same value again", [&] { rect->SetSizeDelta(Vec2(50, 60)); }, false},
        {"an object outside made", [&] { Make("Spike", &world->transform()); }, false},
        {"an object outside hidden", [&] { world->SetActive(false); }, false},
        {"an object outside with a new component", [&] { world->AddComponent<CanvasGroup>(); }, false},
        {"an object outside moved", [&] { world->transform().SetLocalScale(Vec3(3)); }, false},
        {"an object outside destroyed", [&] { Destroy(world); Step(); }, false},
    };
    // Settles the layout pending from building the tree; otherwise the first case's count would
    // include it.
    Interface::LayoutAll();
    for (const Case& c : cases) {
        const uint64_t version = Interface::Version();
        const int layouts = canvas->LayoutCount();
        c.change();
        // Compared before the layout runs, so the change itself must move the number.
        EXPECT_EQ(Interface::Version() != version, c.movesVersion) << c.what;
        // The second call must find everything up to date; a layout on both calls would add 2 to
        // the count.
        Interface::LayoutAll();
        Interface::LayoutAll();
        EXPECT_EQ(canvas->LayoutCount(), layouts + (c.laysOut ? 1 : 0)) << c.what;
    }
    Screen::SetSafeInsets({});
}

// A change under a few elements places again only what hangs from their parents; what
// it gives is what a whole layout gives, to the bit, wherever the changes are (nested,
// in two branches, a parent's later sibling in a row), and the hit test finds it there.
TEST_F(CanvasLayoutTest, APartChangedLaysOutAsTheWholeCanvasWould) {
    // The row is 1000 wide and its children take 200 + 300 + 100 plus two gaps of 10, 620 in all,
    // which leaves room for the width changes below.
    GameObject* row = Element("Row", nullptr, Vec2(0), Vec2(0), Vec2(0), Vec2(0, 0), Vec2(1000, 300));
    row->AddComponent<HorizontalLayoutGroup>()->SetSpacing(10);
    auto* group = row->AddComponent<CanvasGroup>();
    GameObject* first = Element("First", row, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(200, 100));
    first->AddComponent<Image>();
    GameObject* second = Element("Second", row, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(300, 100));
    Image* inner = Box("Inner", second, Vec2(50, 50), Vec2(40, 40));
    Image* innermost = Box("Innermost", &inner->gameObject(), Vec2(10, 10), Vec2(20, 20));
    GameObject* third = Element("Third", row, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(100, 100));
    // Hangs directly from the canvas, outside the row, so that a change here and one in Inner lie
    // in separate branches.
    Image* apart = Box("Apart", nullptr, Vec2(800, 1500), Vec2(100, 100));
    auto size = [](GameObject* o, Vec2 v) { o->GetComponent<RectTransform>()->SetSizeDelta(v); };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // These changes also accumulate: each case is laid out on top of the ones before it, and the
    // last one leaves Inner with no width for the hit test at the end.
    const Case cases[] = {
        {"a row child's width, which moves its siblings", [&] { size(first, Vec2(260, 100)); }},
        {"a nested element's scale", [&] { innermost->transform().SetLocalScale(Vec3(2, 3, 1)); }},
        {"a parent's group", [&] { group->SetAlpha(0.5f); }},
        {"two branches", [&] {
             apart->transform().SetLocalEulerAngles(Vec3(0, 0, 30));
             inner->transform().SetLocalScale(Vec3(0.5f, 0.5f, 1));
         }},
        {"an element and a later sibling of its parent in a row", [&] {
             innermost->GetComponent<RectTransform>()->SetAnchoredPosition(Vec3(-5, 5, 0));
             size(third, Vec2(400, 120));
         }},
        {"an element collapsed", [&] { inner->transform().SetLocalScale(Vec3(0, 1, 1)); }},
    };
    Interface::LayoutAll();
    for (const Case& c : cases) {
        c.change();
        Interface::LayoutAll();
        // A copy, because the layouts below rewrite the canvas's elements; a reference would
        // compare the list with itself.
        const std::vector<UiElement> part = canvas->Elements();
        // Asking for a layout at the same size would recompute nothing, so the size really has to
        // change and return.
        Screen::SetSize(541, 960); // another size, then back: a whole layout
        Interface::LayoutAll();
        Screen::SetSize(540, 960);
        Interface::LayoutAll();
        const std::vector<UiElement>& whole = canvas->Elements();
        // Stops the test on a mismatch, since the loop reads both lists by the same index.
        ASSERT_EQ(part.size(), whole.size()) << c.what;
        for (size_t i = 0; i < part.size(); ++i) {
            const UiElement &a = part[i], &b = whole[i];
            // Exact comparison without a tolerance, because both ways of laying out must produce
            // the same floats. The fields are joined in one check, and the message names the case
            // and the element.
            EXPECT_TRUE(a.object == b.object && a.toScreen == b.toScreen && a.fromScreen == b.fromScreen && a.collapsed == b.collapsed &&
                        a.rectMin == b.rectMin && a.rectMax == b.rectMax && a.alpha == b.alpha && a.blocksRaycasts == b.blocksRaycasts &&
                        a.interactable == b.interactable)
                << c.what << ": " << a.object->name;
        }
    }
    // The last case left Inner collapsed: Innermost under it is gone from the hit test;
    // scaled back, it is found where the layout put it.
    const Vec4 at = ScreenRectOf(&innermost->gameObject());
    // The centre of the rectangle in screen pixels. The collapsed element still has an entry in
    // the canvas's list, so there is a place to ask about.
    EXPECT_EQ(Interface::HitTest(Vec2(at.x + at.z, at.y + at.w) * 0.5f), nullptr);
    inner->transform().SetLocalScale(Vec3(1));
    const Vec4 back = ScreenRectOf(&innermost->gameObject());
    // Inner lies under the same point, but its child is drawn later and wins.
    EXPECT_EQ(Interface::HitTest(Vec2(back.x + back.z, back.y + back.w) * 0.5f), innermost);
}

// A change in one canvas moves the shared number on; the other canvas finds its own
// values as they were and is not laid out again.
TEST_F(CanvasLayoutTest, AChangeInOneCanvasLeavesTheOtherAsItWas) {
    GameObject* other = Make("Other Canvas");
    auto* second = other->AddComponent<Canvas>();
    Image* mine = Box("Mine", nullptr, Vec2(500, 500), Vec2(200, 200));
    Interface::LayoutAll();
    // Both counts are taken after a shared layout, so whatever each canvas needed for its first
    // layout is already included.
    const int firstLayouts = canvas->LayoutCount(), secondLayouts = second->LayoutCount();
    mine->GetComponent<RectTransform>()->SetSizeDelta(Vec2(10, 10));
    // Two changes before the next layout still cost one: the count goes up by 1, not by 2.
    mine->gameObject().SetActive(false);
    Interface::LayoutAll();
    EXPECT_EQ(canvas->LayoutCount(), firstLayouts + 1);
    EXPECT_EQ(second->LayoutCount(), secondLayouts);
}

} // namespace
} // namespace sb
