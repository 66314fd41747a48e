#pragma once
#include "engine/ui/Graphic.h"

namespace sb {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
struct EnumInfo;
const EnumInfo& EnumInfoOf(SliderDirection);

// A value on a range, drawn as a bar: the background over the whole rectangle,
// the fill (the graphic's colour) over the value's share of it.
class Slider : public Graphic {
    SB_CLASS(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Rgba backgroundColor{0.2f, 0.2f, 0.2f, 0.6f};

    // Clamps to the range (rounded with wholeNumbers); a NaN becomes minValue.
    void SetValue(float newValue);
    // Where the value stands on the range, 0..1; 0 for an empty or reversed range
    // or a value that is not a number.
    float normalizedValue() const;
};

} // namespace sb
