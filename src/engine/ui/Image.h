#pragma once
#include "engine/ui/Graphic.h"

namespace sb {

enum class ImageShape { Rectangle, Ellipse };
struct EnumInfo;
const EnumInfo& EnumInfoOf(ImageShape);
// How fillAmount cuts the image: not at all, from a side (horizontal, vertical)
// or as a sweep about the centre (radial).
enum class FillMethod { None, Horizontal, Vertical, Radial };
const EnumInfo& EnumInfoOf(FillMethod);

// A flat interface image: a rectangle or the ellipse inside it, in its colour,
// optionally cut to fillAmount.
class Image : public Graphic {
    SB_CLASS(Image)
public:
    ImageShape shape = ImageShape::Rectangle;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f; // 0..1
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: where the sweep starts, 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true; // radial only

    void SetFillAmount(float amount);
};

} // namespace sb
