/*
 * Gives UI tests a canvas on a 540 x 960 screen and turns element placement into one call. Element
 * and Box build objects under the canvas or a given parent, and ScreenRectOf and ElementOf lay
 * everything out before they read, so a test can change something and ask at once.
 */
#pragma once
// A canvas built in code, with helpers that place elements and read back where
// they ended up on screen.
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Interface.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace sb::test {

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(540, 960);
        GameObject* root = Make("Canvas");
        canvas = root->AddComponent<Canvas>();
    }
    void TearDown() override {
        // The size is static and would otherwise carry over into the next test.
        Screen::SetSize(540, 960);
        EngineFixture::TearDown();
    }

    // A null parent means the canvas itself. Where the anchors are apart, the size is added to the
    // span between them, so anchors 0 to 1 with size 0 fill the parent.
    GameObject* Element(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
        GameObject* o = Make(name, parent ? &parent->transform() : &canvas->transform());
        auto* r = o->AddComponent<RectTransform>();
        r->SetAnchorMin(anchorMin);
        r->SetAnchorMax(anchorMax);
        r->SetPivot(pivot);
        r->SetAnchoredPosition(Vec3(position, 0));
        r->SetSizeDelta(size);
        return o;
    }
    // The centre counts from the parent's bottom left corner: (500, 500) with size 200 covers 400
    // to 600.
    Image* Box(const char* name, GameObject* parent, Vec2 center, Vec2 size) {
        return Element(name, parent, Vec2(0), Vec2(0), Vec2(0.5f), center, size)->AddComponent<Image>();
    }

    // The element's screen rectangle (pixels, y up) as min.xy, max.xy.
    Vec4 ScreenRectOf(const GameObject* o) {
        Interface::LayoutAll();
        for (const UiElement& e : canvas->Elements())
            if (e.object == o) {
                // Two opposite corners give the bounds at quarter turns; min and max are needed
                // because a turn can swap them.
                const Vec4 a = e.toScreen * Vec4(e.rectMin, 0, 1);
                const Vec4 b = e.toScreen * Vec4(e.rectMax, 0, 1);
                return Vec4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
            }
        // Marks the test as failed but lets it run on with an empty rectangle.
        ADD_FAILURE() << o->name << " was not laid out";
        return Vec4(0);
    }
    // The pointer leads into the canvas's own list, so read it before the next layout. Null means
    // the object was not laid out.
    const UiElement* ElementOf(const GameObject* o) {
        Interface::LayoutAll();
        for (const UiElement& e : canvas->Elements())
            if (e.object == o) return &e;
        return nullptr;
    }

    Canvas* canvas = nullptr;
};

inline void ExpectRect(Vec4 actual, Vec4 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
    EXPECT_NEAR(actual.w, expected.w, eps);
}

} // namespace sb::test
