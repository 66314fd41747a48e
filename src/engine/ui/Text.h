#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace sb {

// Where text sits inside its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
struct EnumInfo;
const EnumInfo& EnumInfoOf(TextAnchor);

// An interface text label: text, colour (inherited) and font size in canvas
// units; its scale comes from its transform's local scale. Lines break at '\n'
// only; text past the rectangle is not clipped.
class Text : public Graphic {
    SB_CLASS(Text)
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // A drop shadow drawn under the text (none while transparent), offset in canvas units:
    // keeps bright labels readable over a bright, busy scene.
    Rgba shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{4, -4};
    // A plate behind the text (none while transparent): its rectangle with rounded
    // corners, so a banner reads against sky and track alike; it fades with the text's opacity.
    Rgba plateColor{0, 0, 0, 0};
    float plateCornerRadius = 0;
};

} // namespace sb
