#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

// Placement of an interface element inside its parent's rectangle, in canvas
// units (x right, y up). The anchors are fractions of the parent's rectangle;
// the pivot is a fraction of this element's own rectangle. The transform's
// local rotation and scale still apply about the pivot; its local position is
// not used inside a canvas.
class RectTransform : public Component {
    SB_CLASS(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec3 anchoredPosition{0.0f}; // pivot offset from the anchors' reference point; z is depth
    Vec2 sizeDelta{100.0f, 100.0f}; // size minus the anchors' span

    // Anchors spanning the whole parent with no offset: the element fills it.
    void SetStretch();

    // This element's size and pivot position in a parent rectangle of the given
    // corners (the parent's own coordinates). Pure: nothing is stored.
    struct Placement {
        Vec2 size{0.0f};
        Vec2 pivotPosition{0.0f};
    };
    Placement PlaceIn(Vec2 parentMin, Vec2 parentMax) const;
};

} // namespace sb
