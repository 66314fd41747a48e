/*
 * Turns a side and a distance into the two ends of a slide: the side picks a unit direction, the
 * distance scales it, and the result is added to the element's anchored position. Nothing is
 * cached, so a call made while the element is displaced gives displaced ends.
 */
#include "game/ui/SlidePositionHelper.h"

#include "engine/reflect/EnumInfo.h"
#include "engine/ui/RectTransform.h"

namespace sb {

const EnumInfo& EnumInfoOf(SlideOptions) {
    static const EnumInfo info = MakeEnumInfo<SlideOptions>("SlideOptions", {{"Left", SlideOptions::Left},
                                                                             {"Right", SlideOptions::Right},
                                                                             {"Top", SlideOptions::Top},
                                                                             {"Bottom", SlideOptions::Bottom}});
    return info;
}

const std::vector<FieldInfo>& SlidePositionHelper::Fields() {
    static const std::vector<FieldInfo> fields = StructFields<SlidePositionHelper>()
                                                     .Field<&SlidePositionHelper::slideFrom>("slideFrom")
                                                     .Field<&SlidePositionHelper::slideOffset>("slideOffset", "Canvas units")
                                                     .fields;
    return fields;
}

Vec3 SlidePositionHelper::GetPositionBasedOnSide() const {
    switch (slideFrom) {
    case SlideOptions::Left: return Vec3(-1, 0, 0) * slideOffset;
    case SlideOptions::Right: return Vec3(1, 0, 0) * slideOffset;
    case SlideOptions::Top: return Vec3(0, 1, 0) * slideOffset;
    case SlideOptions::Bottom: return Vec3(0, -1, 0) * slideOffset;
    }
    // Reached when slideFrom holds a number outside the enumerators; both ends of the slide then
    // coincide.
    return Vec3(0.0f);
}

Vec3Limits SlidePositionHelper::GetLimitsBasedOnSide(const RectTransform& rect) const {
    // With Left, 550 and an element at x = 100, from.x is 100 - 550 = -450 and to.x is 100.
    return {{rect.anchoredPosition() + GetPositionBasedOnSide(), rect.anchoredPosition()}};
}

} // namespace sb
