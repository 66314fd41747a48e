/*
 * Checks which graphic a touch at a given point reaches. The tests place overlapping boxes, switch
 * one property at a time, and ask Interface::HitTest through a helper that takes canvas units. The
 * answer depends on draw order, canvas sorting order, the touch flags of graphics and groups, and
 * the transform. One test goes through input events to ask about a single finger, and the last one
 * checks that the layout kept between hit tests follows changes without being recomputed
 * needlessly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/input/EventInput.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace sb {
namespace {

// Boxes are placed in canvas units; at 540 x 960 the canvas is 1080 x 1920, so
// a screen point is half its canvas position.
class HitTestTest : public test::UiFixture {
protected:
    // The factor holds only for the fixture's 540 x 960 window; a test that resized the screen
    // would need the canvas's own scale here.
    Graphic* At(float canvasX, float canvasY) { return Interface::HitTest(Vec2(canvasX, canvasY) * 0.5f); }
};

TEST_F(HitTestTest, TheTopmostBlockingElementUnderThePointWins) {
    // Back covers 300 to 700 on both axes and Front 500 to 700, so (600, 600) lies in both and
    // (400, 400) in Back alone.
    Image* back = Box("Back", nullptr, Vec2(500, 500), Vec2(400, 400));
    Image* front = Box("Front", nullptr, Vec2(600, 600), Vec2(200, 200));
    EXPECT_EQ(At(600, 600), front) << "drawn later, on top";
    EXPECT_EQ(At(400, 400), back);
    EXPECT_EQ(At(900, 900), nullptr);
    EXPECT_EQ(At(300, 500), back) << "edges count";
    EXPECT_EQ(At(299, 500), nullptr);
}

TEST_F(HitTestTest, ElementsThatDoNotTakeTouchesLetThemThrough) {
    Image* back = Box("Back", nullptr, Vec2(500, 500), Vec2(400, 400));
    Image* front = Box("Front", nullptr, Vec2(500, 500), Vec2(100, 100));
    front->raycastTarget = false;
    EXPECT_EQ(At(500, 500), back);
    front->raycastTarget = true;
    front->SetEnabled(false);
    EXPECT_EQ(At(500, 500), back) << "a disabled image is not there";
    front->SetEnabled(true);
    // Front stays inactive from here on, so the label checks below concern Back and the label
    // alone.
    front->gameObject().SetActive(false);
    EXPECT_EQ(At(500, 500), back);
    // Labels take no touches unless asked.
    auto* label = Box("Label", nullptr, Vec2(500, 500), Vec2(100, 100))->gameObject().AddComponent<Text>();
    // Box added an Image to the same object. It is switched off so that it cannot take the touch
    // in place of the Text.
    label->gameObject().GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(At(500, 500), back);
    label->raycastTarget = true;
    EXPECT_EQ(At(500, 500), label);
}

TEST_F(HitTestTest, AGroupThatDoesNotBlockLetsTouchesThroughItsWholeSubtree) {
    Image* back = Box("Back", nullptr, Vec2(500, 500), Vec2(400, 400));
    // Fills the canvas but has no graphic, so the panel itself never answers a hit test; its group
    // just governs the button.
    GameObject* panel = Element("Panel", nullptr, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    Image* button = Box("Button", panel, Vec2(500, 500), Vec2(100, 100));
    auto* outer = panel->AddComponent<CanvasGroup>();
    EXPECT_EQ(At(500, 500), button);
    outer->SetBlocksRaycasts(false);
    EXPECT_EQ(At(500, 500), back);
    // A group below cannot turn blocking back on while its parent's is off...
    auto* inner = button->gameObject().AddComponent<CanvasGroup>();
    // The flags are combined with "and": the new group blocks by default, but its parent's is off,
    // so the result stays off.
    EXPECT_EQ(At(500, 500), back);
    // ...unless it ignores its parents.
    inner->SetIgnoreParentGroups(true);
    EXPECT_EQ(At(500, 500), button);
    // Transparent or not interactable still blocks: only the blocking flag lets touches through.
    inner->SetAlpha(0);
    inner->SetInteractable(false);
    EXPECT_EQ(At(500, 500), button);
}

TEST_F(HitTestTest, TheHighestSortingOrderCanvasIsAskedFirst) {
    Image* low = Box("Low", nullptr, Vec2(500, 500), Vec2(200, 200));
    GameObject* second = Make("Overlay");
    auto* overlay = second->AddComponent<Canvas>();
    // With no RectTransform the object takes its parent's whole rectangle.
    Image* high = Make("High", &second->transform())->AddComponent<Image>(); // fills the whole overlay
    // Neither canvas has been given a sorting order at this point, and the one made later is asked
    // first.
    EXPECT_EQ(At(500, 500), high);
    overlay->sortingOrder = -1;
    EXPECT_EQ(At(500, 500), low);
    // Low covers 400 to 600, so nothing in the upper canvas lies at (50, 50) and the question
    // passes on to the overlay.
    EXPECT_EQ(At(50, 50), high);
}

TEST_F(HitTestTest, TheHitTestFollowsRotationAndScale) {
    Image* bar = Box("Bar", nullptr, Vec2(500, 500), Vec2(400, 40));
    EXPECT_EQ(At(650, 500), bar);
    EXPECT_EQ(At(500, 650), nullptr);
    // The bar covered 300 to 700 by 480 to 520; a quarter turn about its centre swaps the two
    // spans, so the two points trade answers.
    bar->transform().SetLocalRotation(Euler(0, 0, 90));
    EXPECT_EQ(At(650, 500), nullptr);
    EXPECT_EQ(At(500, 650), bar);
    bar->transform().SetLocalScale(Vec3(0, 0, 1));
    EXPECT_EQ(At(500, 500), nullptr) << "a collapsed element takes nothing";
}

TEST_F(HitTestTest, IsPointerOverElementAsksAboutThatFingerOnly) {
    Box("Panel", nullptr, Vec2(540, 960), Vec2(400, 400));
    EventInput input;
    engine->input = &input;
    // Event positions are in pixels: (270, 480) is canvas point (540, 960), the panel's centre.
    // The last field is the finger, and finger 3 never sends an event.
    input.Push({InputEvent::Type::Press, Vec2(270, 480), Key::None, 0});
    Step();
    EXPECT_TRUE(Interface::IsPointerOverElement(0));
    EXPECT_FALSE(Interface::IsPointerOverElement(3));
    // The panel covers 170 to 370 by 380 to 580 pixels, so this move takes the finger off it. The
    // answer changes once Step has processed the event.
    input.Push({InputEvent::Type::Move, Vec2(10, 10), Key::None, 0});
    Step();
    EXPECT_FALSE(Interface::IsPointerOverElement(0));
}

// The layout is kept between hit tests: each change the layout reads must still
// reach the hit test, and asking again with nothing changed recomputes nothing.
TEST_F(HitTestTest, TheKeptLayoutFollowsEveryChangeItReads) {
    Image* box = Box("Box", nullptr, Vec2(500, 500), Vec2(200, 200));
    GameObject* panel = Element("Panel", nullptr, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    // At x 1500 the box lies beyond the canvas's width of 1080, yet it is still found: the hit
    // test does not clip to the screen.
    Image* inner = Box("Inner", panel, Vec2(1500, 1500), Vec2(100, 100));
    auto* rect = box->GetComponent<RectTransform>();
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 point;
        Graphic* expected;
    };
    // The cases share their objects and depend on their order. A move is checked twice, once for
    // the old place being empty and once for the new one. The resized box spans 400 to 1200 around
    // x 800 and so covers 500 again. Inner keeps its place under the canvas because the panel it
    // leaves had the same rectangle.
    const Case cases[] = {
        {"unchanged", [] {}, Vec2(500, 500), box},
        {"moved", [&] { rect->SetAnchoredPosition(Vec3(800, 500, 0)); }, Vec2(500, 500), nullptr},
        {"moved, new place", [] {}, Vec2(800, 500), box},
        {"resized", [&] { rect->SetSizeDelta(Vec2(800, 200)); }, Vec2(500, 500), box},
        {"scaled to nothing", [&] { box->transform().SetLocalScale(Vec3(0, 0, 1)); }, Vec2(800, 500), nullptr},
        {"scaled back", [&] { box->transform().SetLocalScale(Vec3(1)); }, Vec2(800, 500), box},
        {"graphic disabled", [&] { box->SetEnabled(false); }, Vec2(800, 500), nullptr},
        {"graphic enabled", [&] { box->SetEnabled(true); }, Vec2(800, 500), box},
        {"object inactive", [&] { box->gameObject().SetActive(false); }, Vec2(800, 500), nullptr},
        {"object active", [&] { box->gameObject().SetActive(true); }, Vec2(800, 500), box},
        {"inner in a group", [] {}, Vec2(1500, 1500), inner},
        {"group lets touches through", [&] { group->SetBlocksRaycasts(false); }, Vec2(1500, 1500), nullptr},
        {"moved under another parent", [&] { inner->transform().SetParent(&canvas->transform(), false); }, Vec2(1500, 1500), inner},
        {"destroyed", [&] { Destroy(&inner->gameObject()); Step(); }, Vec2(1500, 1500), nullptr},
    };
    for (const Case& c : cases) {
        c.change();
        // No layout is requested here, so the hit test must bring the layout up to date by itself.
        EXPECT_EQ(At(c.point.x, c.point.y), c.expected) << c.what;
        // Read after the first question, which may have laid out the canvas; from here the count
        // has to stand still.
        const int layouts = canvas->LayoutCount();
        EXPECT_EQ(At(c.point.x, c.point.y), c.expected) << c.what << ", asked again";
        EXPECT_EQ(canvas->LayoutCount(), layouts) << c.what << ": nothing changed, nothing recomputed";
    }
}

} // namespace
} // namespace sb
