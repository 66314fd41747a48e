#pragma once
#include "engine/ui/Graphic.h"

namespace sb {

// Rectangle, Ellipse and RoundedRectangle fill the rectangle (and take the fill
// methods, the gradient and the outline); Vignette is a band along the
// rectangle's inner edge, outlineWidth wide, in `color` at the edge fading to
// clear inward (it fills only the band, not the whole rectangle); the rest are
// icons drawn as flat vector shapes inside it: pause, play, home, restart,
// sound on and off, heart, a music note, a buzzing phone.
enum class ImageShape { Rectangle, Ellipse, RoundedRectangle, Vignette, Pause, Play, Home, Restart, Sound, SoundOff, Heart, Note, Buzz };
struct EnumInfo;
const EnumInfo& EnumInfoOf(ImageShape);
// How fillAmount cuts the image: not at all, from a side (horizontal, vertical)
// or as a sweep about the centre (radial).
enum class FillMethod { None, Horizontal, Vertical, Radial };
const EnumInfo& EnumInfoOf(FillMethod);

// A flat interface image: a rectangle, the ellipse inside it, a rounded
// rectangle or an icon, in its colour, optionally cut to fillAmount; a filled
// shape may fade vertically to bottomColor and have an outline around it.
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
    float cornerRadius = 0;    // RoundedRectangle: canvas units, at most half the shorter side
    // With verticalGradient the shape runs from `color` at its top to bottomColor at its bottom.
    bool verticalGradient = false;
    Rgba bottomColor{1, 1, 1, 0};
    // A band of outlineWidth canvas units around the shape, drawn under it.
    Rgba outlineColor{1, 1, 1, 0};
    float outlineWidth = 0;

    bool IsIcon() const { return shape >= ImageShape::Pause; }

    void SetFillAmount(float amount);
};

} // namespace sb
