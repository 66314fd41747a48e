/*
 * Gives the image's two enums their name tables, registers the image as a Graphic and binds its
 * fields with the ranges they accept. The only behaviour here is SetFillAmount, which is also
 * bound as an operation; the drawing code clamps fillAmount again, because the field is public and
 * can be written directly.
 */
#include "engine/ui/Image.h"

#include "engine/reflect/EnumInfo.h"

#include <cmath>

namespace sb {

const EnumInfo& EnumInfoOf(FillMethod) {
    // Built once, on the first call; the unnamed parameter carries no data and only selects the
    // overload for this enum.
    static const EnumInfo info = MakeEnumInfo<FillMethod>("FillMethod", {
                                                    {"None", FillMethod::None},
                                                    {"Horizontal", FillMethod::Horizontal},
                                                    {"Vertical", FillMethod::Vertical},
                                                    {"Radial", FillMethod::Radial}});
    return info;
}


const EnumInfo& EnumInfoOf(ImageShape) {
    static const EnumInfo info = MakeEnumInfo<ImageShape>("ImageShape", {
                                                    {"Rectangle", ImageShape::Rectangle},
                                                    {"Ellipse", ImageShape::Ellipse},
                                                    {"RoundedRectangle", ImageShape::RoundedRectangle},
                                                    {"Vignette", ImageShape::Vignette},
                                                    {"Pause", ImageShape::Pause},
                                                    {"Play", ImageShape::Play},
                                                    {"Home", ImageShape::Home},
                                                    {"Restart", ImageShape::Restart},
                                                    {"Sound", ImageShape::Sound},
                                                    {"SoundOff", ImageShape::SoundOff},
                                                    {"Heart", ImageShape::Heart},
                                                    {"Note", ImageShape::Note},
                                                    {"Buzz", ImageShape::Buzz}});
    return info;
}


SB_REGISTER(Image, Graphic)
void Image::Bind(ClassBinder<Image>& b) {
    // A Range applies to the field named just before it, so its place in the chain matters.
    // fillOrigin's 0 to 3 covers the four radial starts; a horizontal or vertical fill tests only
    // for 1 and treats other values as 0.
    b.Field<&Image::shape>("shape")
        .Field<&Image::fillMethod>("fillMethod")
        .Field<&Image::fillAmount>("fillAmount")
        .Range(0, 1)
        .Field<&Image::fillOrigin>("fillOrigin")
        .Range(0, 3)
        .Field<&Image::fillClockwise>("fillClockwise")
        .Field<&Image::cornerRadius>("cornerRadius")
        .Range(0, 10000)
        .Field<&Image::verticalGradient>("verticalGradient")
        .Field<&Image::bottomColor>("bottomColor", "Colour at the bottom edge with verticalGradient")
        .Field<&Image::outlineColor>("outlineColor")
        .Field<&Image::outlineWidth>("outlineWidth")
        .Range(0, 1000)
        .Operation("SetFillAmount", &Image::SetFillAmount);
}

// NaN is tested first because every ordered comparison with it is false, so a clamp cannot be
// relied on to remove it. NaN gives 0, and 1.7 gives 1.
void Image::SetFillAmount(float amount) { fillAmount = std::isnan(amount) ? 0.0f : Clamp01(amount); }

} // namespace sb
