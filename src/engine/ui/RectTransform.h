#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Interface.h"

namespace sb {

// Placement of an interface element inside its parent's rectangle, in canvas
// units (x right, y up). The anchors are fractions of the parent's rectangle;
// the pivot is a fraction of this element's own rectangle. The transform's
// local rotation and scale still apply about the pivot; its local position is
// not used inside a canvas. Set through the setters, so the canvas sees the change.
class RectTransform : public Component {
    SB_CLASS(RectTransform)
public:
    const Vec2& anchorMin() const { return anchorMinValue; }
    void SetAnchorMin(Vec2 v) { SetLayoutValue(anchorMinValue, v); }
    const Vec2& anchorMax() const { return anchorMaxValue; }
    void SetAnchorMax(Vec2 v) { SetLayoutValue(anchorMaxValue, v); }
    // Both anchors at one point of the parent.
    void SetAnchors(Vec2 v) {
        SetAnchorMin(v);
        SetAnchorMax(v);
    }
    const Vec2& pivot() const { return pivotValue; }
    void SetPivot(Vec2 v) { SetLayoutValue(pivotValue, v); }
    // The pivot's offset from the anchors' reference point; z is depth.
    const Vec3& anchoredPosition() const { return anchoredPositionValue; }
    void SetAnchoredPosition(Vec3 v) { SetLayoutValue(anchoredPositionValue, v); }
    // The size minus the anchors' span.
    const Vec2& sizeDelta() const { return sizeDeltaValue; }
    void SetSizeDelta(Vec2 v) { SetLayoutValue(sizeDeltaValue, v); }

    // Anchors spanning the whole parent with no offset: the element fills it.
    void SetStretch();

    // This element's size and pivot position in a parent rectangle of the given
    // corners (the parent's own coordinates). Pure: nothing is stored.
    struct Placement {
        Vec2 size{0.0f};
        Vec2 pivotPosition{0.0f};
    };
    Placement PlaceIn(Vec2 parentMin, Vec2 parentMax) const;

    void OnFieldsWritten() override { Interface::Touch(); }

private:
    Vec2 anchorMinValue{0.5f, 0.5f};
    Vec2 anchorMaxValue{0.5f, 0.5f};
    Vec2 pivotValue{0.5f, 0.5f};
    Vec3 anchoredPositionValue{0.0f};
    Vec2 sizeDeltaValue{100.0f, 100.0f};
};

} // namespace sb
