#include "engine/ui/RectTransform.h"

namespace sb {

SB_REGISTER(RectTransform, Component)
void RectTransform::Bind(ClassBinder<RectTransform>& b) {
    b.Field<&RectTransform::anchorMin>("anchorMin")
        .Field<&RectTransform::anchorMax>("anchorMax")
        .Field<&RectTransform::pivot>("pivot")
        .Field<&RectTransform::anchoredPosition>("anchoredPosition")
        .Field<&RectTransform::sizeDelta>("sizeDelta");
}

void RectTransform::SetStretch() {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    sizeDelta = Vec2(0.0f);
    anchoredPosition = Vec3(0.0f);
}

RectTransform::Placement RectTransform::PlaceIn(Vec2 parentMin, Vec2 parentMax) const {
    // The common engines' rule: the anchors mark a sub-rectangle of the parent;
    // size = its span + sizeDelta, and the pivot sits at the point of that span
    // given by the pivot fractions, moved by anchoredPosition.
    const Vec2 parentSize = parentMax - parentMin;
    const Vec2 aMin = parentMin + parentSize * anchorMin;
    const Vec2 aMax = parentMin + parentSize * anchorMax;
    Placement p;
    p.size = (aMax - aMin) + sizeDelta;
    p.pivotPosition = aMin + (aMax - aMin) * pivot + Vec2(anchoredPosition);
    return p;
}

} // namespace sb
