#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

class Graphic;

// One laid-out element of a canvas: where it is and how its groups treat it.
struct UiElement {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr; // the enabled graphic on the object, if any
    Mat4 toScreen{1.0f};        // element coordinates (origin at the pivot, canvas units) to screen pixels (y up)
    Vec2 rectMin{0.0f}, rectMax{0.0f}; // the element's rectangle in element coordinates
    float alpha = 1.0f;         // product of the canvas groups above
    bool blocksRaycasts = true; // every group above blocks
    bool interactable = true;   // every group above is interactable
    Rgba tint{1, 1, 1, 1};      // the button state's tint when the graphic is a button's target
};

// The root of a screen-space interface. Its tree is laid out against a
// reference resolution and scaled to the screen: scale = 2^lerp(log2(w/refW),
// log2(h/refH), matchWidthOrHeight), the common engines' "scale with screen
// size" rule, so 0 follows the width, 1 the height. Canvases draw over the 3D
// scene in sortingOrder, lowest first.
class Canvas : public Component {
    SB_CLASS(Canvas)
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    float ScaleFactor(Vec2 screenSize) const;
    // Lays the tree out for a screen of that size (pixels) into Elements(),
    // parents before children, in drawing order.
    void Layout(Vec2 screenSize);
    const std::vector<UiElement>& Elements() const { return elements; }

    // Enabled canvases of live objects, in sortingOrder (then enable order).
    static const std::vector<Canvas*>& Sorted();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Groups {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocks = true;
    };
    void Visit(GameObject& object, const Mat4& toScreen, Vec2 rectMin, Vec2 rectMax, Groups groups);
    void PlaceChildren(GameObject& object, const Mat4& toScreen, Vec2 rectMin, Vec2 rectMax, const Groups& groups);

    std::vector<UiElement> elements;
};

} // namespace sb
