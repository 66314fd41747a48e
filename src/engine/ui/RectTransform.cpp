#include "engine/ui/RectTransform.h"

namespace sb {

SB_REGISTER(RectTransform, Component)
void RectTransform::Bind(ClassBinder<RectTransform>& b) {
    b.Field<&RectTransform::anchorMinValue>("anchorMin")
        .Field<&RectTransform::anchorMaxValue>("anchorMax")
        .Field<&RectTransform::pivotValue>("pivot")
        .Field<&RectTransform::anchoredPositionValue>("anchoredPosition")
        .Field<&RectTransform::sizeDeltaValue>("sizeDelta");
}

void RectTransform::SetStretch() {
    SetAnchorMin(Vec2(0.0f));
    SetAnchorMax(Vec2(1.0f));
    SetSizeDelta(Vec2(0.0f));
    SetAnchoredPosition(Vec3(0.0f));
}

RectTransform::Placement RectTransform::PlaceIn(Vec2 parentMin, Vec2 parentMax) const {
    // The common engines' rule: the anchors mark a sub-rectangle of the parent;
    // size = its span + sizeDelta, and the pivot sits at the point of that span
    // given by the pivot fractions, moved by anchoredPosition.
    const Vec2 parentSize = parentMax - parentMin;
    const Vec2 aMin = parentMin + parentSize * anchorMinValue;
    const Vec2 aMax = parentMin + parentSize * anchorMaxValue;
    Placement p;
    p.size = (aMax - aMin) + sizeDeltaValue;
    p.pivotPosition = aMin + (aMax - aMin) * pivotValue + Vec2(anchoredPositionValue);
    return p;
}

} // namespace sb
