/*
 * Gives the slider direction its name table, binds the slider's fields and keeps its value on the
 * range. SetValue cleans a value on the way in, while normalizedValue guards again on the way out,
 * since the fields can be written directly.
 */
#include "engine/ui/Slider.h"

#include "engine/reflect/EnumInfo.h"

#include <algorithm>
#include <cmath>

namespace sb {

const EnumInfo& EnumInfoOf(SliderDirection) {
    static const EnumInfo info = MakeEnumInfo<SliderDirection>("SliderDirection", {
                                                    {"LeftToRight", SliderDirection::LeftToRight},
                                                    {"RightToLeft", SliderDirection::RightToLeft},
                                                    {"BottomToTop", SliderDirection::BottomToTop},
                                                    {"TopToBottom", SliderDirection::TopToBottom}});
    return info;
}


SB_REGISTER(Slider, Graphic)
void Slider::Bind(ClassBinder<Slider>& b) {
    b.Field<&Slider::minValue>("minValue")
        .Field<&Slider::maxValue>("maxValue")
        .Field<&Slider::value>("value")
        .Field<&Slider::wholeNumbers>("wholeNumbers")
        .Field<&Slider::direction>("direction")
        .Field<&Slider::backgroundColor>("backgroundColor")
        .Operation("SetValue", &Slider::SetValue);
}

void Slider::SetValue(float v) {
    if (std::isnan(v)) v = minValue;
    if (wholeNumbers) v = std::round(v);
    // std::clamp needs its low bound no higher than its high one, so an empty or reversed range
    // gives minValue instead.
    value = maxValue > minValue ? std::clamp(v, minValue, maxValue) : minValue;
}

float Slider::normalizedValue() const {
    // The negated comparison also catches a NaN bound, and keeps the division below from having a
    // zero divisor.
    if (!(maxValue > minValue) || std::isnan(value)) return 0.0f;
    return Clamp01((value - minValue) / (maxValue - minValue));
}

} // namespace sb
