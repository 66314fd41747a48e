#pragma once
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace sb {

class Canvas;
class Font;
class Image;
class SpriteBatch;
struct UiElement;

// Turns laid-out interface elements and immediate-mode labels into screen-space
// triangles (pixels, y up). Pure CPU work: the renderer only uploads the batch.
class UiGeometry {
public:
    static void AppendCanvas(const Canvas& canvas, SpriteBatch& batch, const Font* font);
    static void AppendElement(const UiElement& element, SpriteBatch& batch, const Font* font);
    // This frame's ImmediateGui labels on a screen of that size.
    static void AppendImmediateLabels(SpriteBatch& batch, const Font* font, Vec2 screenSize);

    // An image's shape cut to its fill, in element coordinates mapped by toScreen;
    // `bottom` is the gradient's lower colour (with verticalGradient) and `outline`
    // the outline's (with an outlineWidth), both packed like `color`.
    static void AppendImage(const Image& image, Vec2 rectMin, Vec2 rectMax, const Mat4& toScreen, uint32_t color, SpriteBatch& batch,
                            uint32_t bottom = 0, uint32_t outline = 0);
    // Text laid out in a rectangle (element coordinates, y up) at a size in the same units.
    static void AppendText(std::string_view text, float size, TextAnchor alignment, Vec2 rectMin, Vec2 rectMax, const Mat4& toScreen,
                           uint32_t color, const Font& font, SpriteBatch& batch);
};

} // namespace sb
