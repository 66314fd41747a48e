/*
 * Finds the graphic under a screen point and turns pointer presses into button presses and clicks.
 * A hit test lays out the canvases first, then walks their element lists backwards, so what is
 * drawn last is hit first. ProcessPointer remembers the pressed button between calls and clicks it
 * only if the release lands on that same button.
 */
#include "engine/ui/Interface.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace sb {
namespace {
Ref<Button> pressedButton;

bool Contains(const UiElement& e, Vec2 screenPoint) {
    // Back to element coordinates; a collapsed element (zero scale) contains nothing.
    if (e.collapsed) return false;
    // The point is taken back through the element's inverse mapping, so the test against an
    // upright rectangle also holds for rotated and scaled elements.
    const Vec4 local = e.fromScreen * Vec4(screenPoint, 0.0f, 1.0f);
    return local.x >= e.rectMin.x && local.x <= e.rectMax.x && local.y >= e.rectMin.y && local.y <= e.rectMax.y;
}

// The button a hit belongs to, if it can be pressed now.
Button* UsableButton(Graphic* hit) {
    if (!hit) return nullptr;
    Button* b = hit->gameObject().GetComponentInParent<Button>();
    if (!b || !b->isActiveAndEnabled() || !b->interactable()) return nullptr;
    // The element's own interactable flag is needed besides the button's, and a button absent from
    // the laid-out lists is not usable.
    for (const Canvas* c : Canvas::Sorted())
        for (const UiElement& e : c->Elements())
            if (e.object == &b->gameObject()) return e.interactable ? b : nullptr;
    return nullptr;
}
} // namespace

uint64_t Interface::Version() {
    // Each part only grows, so their sum changes whenever one of them does.
    return valuesVersion + GameObject::WatchedTreeVersion() + Transform::WatchedShapeVersion() + Screen::Version();
}

void Interface::LayoutAll() {
    const Vec2 screen = Screen::size();
    for (Canvas* c : Canvas::Sorted()) c->Layout(screen);
}

Graphic* Interface::HitTest(Vec2 p) {
    LayoutAll();
    const auto& canvases = Canvas::Sorted();
    // Testing before decrementing lets the unsigned index reach 0 without wrapping round.
    for (size_t ci = canvases.size(); ci-- > 0;) {
        const auto& elements = canvases[ci]->Elements();
        for (size_t i = elements.size(); i-- > 0;) {
            const UiElement& e = elements[i];
            if (e.graphic && e.graphic->raycastTarget && e.blocksRaycasts && Contains(e, p)) return e.graphic;
        }
    }
    return nullptr;
}

bool Interface::IsPointerOverElement(int fingerId) {
    const PointerState& p = Input::Pointer();
    return p.fingerId == fingerId && HitTest(p.position) != nullptr;
}

void Interface::ProcessPointer() {
    const PointerState& p = Input::Pointer();
    if (p.wentDown) {
        // A press still held from before is let go without a click.
        if (Button* old = pressedButton.Get()) old->SetPressed(false);
        pressedButton.Reset();
        if (Button* b = UsableButton(HitTest(p.position))) {
            b->SetPressed(true);
            pressedButton = Ref<Button>(b);
        }
        return;
    }
    if (p.isDown) return;
    Button* b = pressedButton.Get();
    // Cleared before Click runs, so no press is remembered whatever the click does.
    pressedButton.Reset();
    if (!b) return;
    b->SetPressed(false);
    // The button is looked up afresh, so one disabled while held does not click.
    if (p.wentUp && UsableButton(HitTest(p.position)) == b) b->Click();
}

} // namespace sb
