/*
 * Checks the triangles that UI elements turn into. The tests append an image or a label to a
 * SpriteBatch, without drawing anything, and measure the vertices: total area for how much is
 * covered, extent for where it lies, and vertex order and colours for what comes first. Expected
 * values come from plain geometry, with tolerances where curves are drawn as polygons or glyph
 * shapes vary. A decoder test for UTF-8 sits among them because labels depend on it.
 */
#include "engine/ui/UiGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SpriteBatch.h"
#include "engine/ui/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sb {
namespace {

// Takes the vertices as a plain triangle list and adds half the cross product of two edges per
// triangle. The absolute value makes winding irrelevant, and overlapping triangles count twice, so
// a shape drawn over itself shows up as too much area.
float Area(const SpriteBatch& b) {
    float a = 0;
    const auto& v = b.Vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec3 e1 = v[i + 1].position - v[i].position, e2 = v[i + 2].position - v[i].position;
        a += std::abs(e1.x * e2.y - e1.y * e2.x) * 0.5f;
    }
    return a;
}

Vec4 Extent(const SpriteBatch& b) {
    // Starts inside out so that the first vertex sets all four sides. An empty batch returns these
    // values unchanged, so check for emptiness before relying on the result.
    Vec4 e(1e9f, 1e9f, -1e9f, -1e9f);
    for (const auto& v : b.Vertices()) e = Vec4(std::min(e.x, v.position.x), std::min(e.y, v.position.y), std::max(e.z, v.position.x), std::max(e.w, v.position.y));
    return e;
}

void ExpectExtent(const SpriteBatch& b, Vec4 expected) {
    const Vec4 e = Extent(b);
    EXPECT_NEAR(e.x, expected.x, 1e-3f);
    EXPECT_NEAR(e.y, expected.y, 1e-3f);
    EXPECT_NEAR(e.z, expected.z, 1e-3f);
    EXPECT_NEAR(e.w, expected.w, 1e-3f);
}

// A 100 × 100 image from (0, 0) to (100, 100).
SpriteBatch Draw(const Image& img) {
    SpriteBatch b(1024);
    UiGeometry::AppendImage(img, Vec2(0), Vec2(100), Mat4(1.0f), 0xffffffff, b);
    return b;
}

TEST(UiGeometry, FillsCoverTheirShareOfTheShapeFromTheirOrigin) {
    struct Case {
        ImageShape shape;
        FillMethod method;
        int origin;
        float fill;
    };
    const float kEllipse = 3.14159265f * 50 * 50;
    // On a square, an eighth of a turn from an edge's middle reaches the corner and cuts off 50 *
    // 50 / 2 = 1250, an eighth of 10000. So 0.375 gives 3750, while a radial share between eighths
    // would not match its area. The cases without a fill method carry small amounts to show that
    // these are ignored.
    const Case cases[] = {{ImageShape::Rectangle, FillMethod::None, 0, 0.3f},  {ImageShape::Rectangle, FillMethod::Horizontal, 0, 0.3f},
                          {ImageShape::Rectangle, FillMethod::Vertical, 1, 0.3f}, {ImageShape::Rectangle, FillMethod::Radial, 0, 0.375f},
                          {ImageShape::Rectangle, FillMethod::Radial, 2, 0.875f}, {ImageShape::Ellipse, FillMethod::Radial, 3, 0.6f},
                          {ImageShape::Ellipse, FillMethod::Horizontal, 1, 0.5f}, {ImageShape::Ellipse, FillMethod::None, 0, 0.1f}};
    for (const Case& c : cases) {
        Image img;
        img.shape = c.shape;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.fill;
        const float full = c.shape == ImageShape::Rectangle ? 10000.0f : kEllipse;
        const float expected = c.method == FillMethod::None ? full : full * c.fill;
        // A radial fill cuts by angle; on a square that is a share of the area at
        // eighths of a turn from an edge's middle. The ellipse is a 48-sided
        // polygon: within half a percent of the true area.
        EXPECT_NEAR(Area(Draw(img)), expected, full * 0.005f) << static_cast<int>(c.shape) << " " << static_cast<int>(c.method);
    }
}

TEST(UiGeometry, HorizontalAndVerticalFillsStartAtTheirOriginSide) {
    Image img;
    img.fillMethod = FillMethod::Horizontal;
    img.fillAmount = 0.25f;
    const Vec4 left = Extent(Draw(img));
    EXPECT_FLOAT_EQ(left.x, 0);
    EXPECT_FLOAT_EQ(left.z, 25);
    img.fillOrigin = 1;
    const Vec4 right = Extent(Draw(img));
    EXPECT_FLOAT_EQ(right.x, 75);
    EXPECT_FLOAT_EQ(right.z, 100);
    // The origin is still 1, which now means the top: a quarter fill covers y 75 to 100.
    img.fillMethod = FillMethod::Vertical;
    const Vec4 top = Extent(Draw(img));
    EXPECT_FLOAT_EQ(top.y, 75);
    EXPECT_FLOAT_EQ(top.w, 100);
    img.fillAmount = 0;
    // A fill of zero adds no triangles at all, rather than flat ones.
    EXPECT_TRUE(Draw(img).Empty());
}

TEST(UiGeometry, ARadialFillSweepsClockwiseFromItsOrigin) {
    Image img;
    img.fillMethod = FillMethod::Radial;
    img.fillOrigin = 2; // top
    img.fillAmount = 0.25f;
    // From twelve o'clock clockwise a quarter turn: the upper right quadrant.
    Vec4 e = Extent(Draw(img));
    // The quadrant spans 50 to 100 on both axes, so its lower bounds are enough to tell it from
    // the other three.
    EXPECT_NEAR(e.x, 50, 1e-3f);
    EXPECT_NEAR(e.y, 50, 1e-3f);
    // Now x runs from 0 to 50, so the right bound is the one that tells; y still starts at 50.
    img.fillClockwise = false; // the upper left quadrant
    e = Extent(Draw(img));
    EXPECT_NEAR(e.z, 50, 1e-3f);
    EXPECT_NEAR(e.y, 50, 1e-3f);
}

TEST(UiGeometry, TextSitsWhereItsAlignmentSaysAndScalesWithItsTransform) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr) << "the fonts (fonts-inter, fonts-dejavu-core) are part of the setup";
    // Lays the same label into a 400 x 100 rectangle and returns the extent of its glyphs, so the
    // calls differ only in alignment and scale.
    auto draw = [&](TextAnchor a, float scale) {
        SpriteBatch b(4096);
        UiGeometry::AppendText("Level 7", 40, a, Vec2(0), Vec2(400, 100), glm::scale(Mat4(1.0f), Vec3(scale, scale, 1)), 0xffffffff,
                               *font, b);
        return Extent(b);
    };
    const Vec4 left = draw(TextAnchor::MiddleLeft, 1), right = draw(TextAnchor::MiddleRight, 1), centre = draw(TextAnchor::MiddleCenter, 1);
    const float width = font->LineWidth("Level 7", 40);
    EXPECT_GT(width, 100);
    // The bounds are loose because they measure glyph outlines: a letter starts a little after the
    // pen position and does not fill the line's full height.
    EXPECT_LT(left.x, 5);
    EXPECT_NEAR(right.z, 400, 5);
    EXPECT_NEAR((centre.x + centre.z) / 2, 200, 5);
    EXPECT_NEAR((left.y + left.w) / 2, 50, 8) << "vertically centred";
    const Vec4 upper = draw(TextAnchor::UpperLeft, 1);
    EXPECT_NEAR(upper.w, 100, 12);
    const Vec4 doubled = draw(TextAnchor::MiddleLeft, 2);
    // Widths are compared instead of edges, so the small gap before the first letter, which
    // doubles too, does not matter.
    EXPECT_NEAR(doubled.z - doubled.x, 2 * (left.z - left.x), 1e-2f);
}

TEST(UiGeometry, AShadowedLabelDrawsItsShadowFirstAtItsOffset) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    Text label;
    label.text = "FEVER!";
    label.fontSize = 40;
    // Filled in by hand instead of by a canvas layout, so the test needs no engine or scene.
    UiElement e;
    e.graphic = &label;
    e.rectMax = Vec2(400, 100);
    SpriteBatch plain(4096), shadowed(4096);
    UiGeometry::AppendElement(e, plain, font); // a transparent shadow draws nothing
    label.shadowColor = Rgba{0, 0, 0, 0.5f};
    label.shadowOffset = Vec2(6, -6);
    UiGeometry::AppendElement(e, shadowed, font);
    const size_t n = plain.Vertices().size();
    // The shadow is the same run of glyphs drawn once more, so the count doubles exactly. Fatal,
    // because the checks below index vertex n.
    ASSERT_EQ(shadowed.Vertices().size(), 2 * n);
    EXPECT_EQ(shadowed.Vertices()[0].color, PackColor(Rgba{0, 0, 0, 0.5f}));
    // The first n vertices are the shadow and the label starts at n. In the other order the shadow
    // would cover the text.
    EXPECT_EQ(shadowed.Vertices()[n].color, plain.Vertices()[0].color);
    // The first vertex of both batches is the same corner of the same letter, so the difference is
    // the offset alone: 6 to the right and 6 down.
    EXPECT_NEAR(shadowed.Vertices()[0].position.x - plain.Vertices()[0].position.x, 6, 1e-3f);
    EXPECT_NEAR(shadowed.Vertices()[0].position.y - plain.Vertices()[0].position.y, -6, 1e-3f);
}

TEST(Font, DecodesUtf8AndReplacesWhatItCannotDraw) {
    size_t i = 0;
    // One, two and three byte sequences, then a lead byte with nothing after it. C3 A9 gives (3 <<
    // 6) | 0x29 = 0xE9, and E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC.
    const std::string_view s = "A\xC3\xA9\xE2\x82\xAC\xC3";
    EXPECT_EQ(Font::NextCodePoint(s, i), 'A');
    EXPECT_EQ(Font::NextCodePoint(s, i), 0xE9u);
    EXPECT_EQ(Font::NextCodePoint(s, i), 0x20ACu);
    EXPECT_EQ(Font::NextCodePoint(s, i), static_cast<uint32_t>('?')) << "a cut-off sequence";
    // The index must move past the broken byte as well, or a loop over the string would never end.
    EXPECT_EQ(i, s.size());
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    // Addresses are compared: a character outside the baked set returns the very glyph of the
    // question mark, not a copy.
    EXPECT_EQ(&font->GlyphFor(0x20AC), &font->GlyphFor('?'));
}


TEST(UiGeometry, ARoundedRectangleLosesItsCornersAndKeepsItsFillsAndOutline) {
    Image img;
    img.shape = ImageShape::RoundedRectangle;
    img.cornerRadius = 20;
    // A square of side a with corners of radius r drawn as 8-step quarter arcs:
    // a² − 4r² + 4 · 8 · ½ r² sin(π/16).
    auto roundedArea = [](float a, float r) { return a * a - 4 * r * r * (1 - 4 * std::sin(3.14159265f / 16)); };
    // The corners take away 4 * 400 * (1 - 4 sin(π/16)), about 351, leaving about 9649 of 10000.
    const float rounded = roundedArea(100, 20);
    EXPECT_NEAR(Area(Draw(img)), rounded, 0.5f);
    ExpectExtent(Draw(img), Vec4(0, 0, 100, 100));
    // The radius is held to half the side, 50, so the expected area is about 7804, that of a
    // 32-sided polygon.
    img.cornerRadius = 500; // more than half the side: a circle
    EXPECT_NEAR(Area(Draw(img)), roundedArea(100, 50), 0.5f);
    img.cornerRadius = 20;
    img.fillMethod = FillMethod::Horizontal;
    img.fillAmount = 0.5f;
    // The shape is symmetric, so half the width holds half the area, two rounded corners included.
    EXPECT_NEAR(Area(Draw(img)), rounded * 0.5f, 0.5f);
    img.fillMethod = FillMethod::None;
    img.outlineWidth = 5;
    SpriteBatch b(1024);
    UiGeometry::AppendImage(img, Vec2(0), Vec2(100), Mat4(1.0f), 0xffffffff, b, 0, 0xff0000ffu);
    // The outline lies outside the rectangle: 5 units on all sides, with the shape itself keeping
    // its size.
    ExpectExtent(b, Vec4(-5, -5, 105, 105));
    // The band (the grown shape, a 110 square with 25 corners, less the shape) and the fill inside it.
    const float grown = roundedArea(110, 25);
    // Band and fill together give exactly the grown shape, about 11551. If the outline were a full
    // shape beneath the fill, the overlap would count twice and the sum would be too large.
    EXPECT_NEAR(Area(b), grown, 1);
    // Appended to the same batch, so the area may grow only by the plain shape, about 9649.
    UiGeometry::AppendImage(img, Vec2(0), Vec2(100), Mat4(1.0f), 0xffffffff, b, 0, 0); // a clear outline draws nothing
    EXPECT_NEAR(Area(b), grown + rounded, 1);
}

TEST(UiGeometry, AVerticalGradientRunsFromTheBottomColourToTheTopColour) {
    Image img;
    img.verticalGradient = true;
    SpriteBatch b(64);
    // The main colour is the top one and the argument after the batch is the bottom one. Both
    // differ in all channels, alpha included, so swapped ends would be noticed.
    UiGeometry::AppendImage(img, Vec2(0), Vec2(100), Mat4(1.0f), PackColor(Rgba{1, 1, 1, 1}), b, PackColor(Rgba{0, 0, 0, 0}));
    ASSERT_FALSE(b.Empty());
    for (const SpriteVertex& v : b.Vertices()) {
        // Vertices must carry one of the two end colours exactly; a blended value at a vertex
        // fails.
        const uint32_t expected = v.position.y > 50 ? PackColor(Rgba{1, 1, 1, 1}) : PackColor(Rgba{0, 0, 0, 0});
        EXPECT_EQ(v.color, expected) << "at y " << v.position.y;
    }
}

TEST(UiGeometry, IconsDrawInsideTheSquareCentredInTheirRectangle) {
    for (const ImageShape shape : {ImageShape::Pause, ImageShape::Play, ImageShape::Home, ImageShape::Restart, ImageShape::Sound,
                                   ImageShape::SoundOff, ImageShape::Heart, ImageShape::Note, ImageShape::Buzz}) {
        Image img;
        img.shape = shape;
        img.fillMethod = FillMethod::Horizontal; // icons ignore fills
        // An amount of 0 would leave a filled rectangle empty, so the triangles found below show
        // that the icon did not read it.
        img.fillAmount = 0;
        SpriteBatch b(4096);
        // In a 200 x 100 rectangle the centred square is 100 wide and runs from x 50 to 150, over
        // the full height.
        UiGeometry::AppendImage(img, Vec2(0), Vec2(200, 100), Mat4(1.0f), 0xffffffff, b);
        ASSERT_FALSE(b.Empty()) << static_cast<int>(shape);
        const Vec4 e = Extent(b);
        EXPECT_GE(e.x, 50 - 1e-3f) << static_cast<int>(shape);
        EXPECT_LE(e.z, 150 + 1e-3f) << static_cast<int>(shape);
        EXPECT_GE(e.y, -1e-3f) << static_cast<int>(shape);
        EXPECT_LE(e.w, 100 + 1e-3f) << static_cast<int>(shape);
        // Shapes of their own, not a filled square.
        EXPECT_GT(Area(b), 1500) << static_cast<int>(shape);
        EXPECT_LT(Area(b), 8000) << static_cast<int>(shape);
    }
}

TEST(UiGeometry, ATextPlateIsARoundedRectangleUnderTheGlyphsAndNoneWithoutThem) {
    const Font* font = Font::Default();
    // Skips instead of failing where no font can be loaded, since the plate is drawn only together
    // with glyphs.
    if (!font) GTEST_SKIP() << "no font";
    Text t;
    t.text = "DANGER!";
    t.fontSize = 40;
    t.plateColor = Rgba{0, 0, 0, 0.8f};
    t.plateCornerRadius = 10;
    UiElement e;
    e.graphic = &t;
    e.kind = UiElement::Kind::Text;
    e.rectMin = Vec2(0);
    e.rectMax = Vec2(300, 60);
    SpriteBatch b(4096);
    UiGeometry::AppendElement(e, b, font);
    ASSERT_FALSE(b.Empty());
    EXPECT_EQ(b.Vertices().front().color, PackColor(t.plateColor)) << "the plate comes first, under the text";
    // The extent equals the element's rectangle, so the plate fills it and the glyphs stay within
    // it.
    ExpectExtent(b, Vec4(0, 0, 300, 60));

    // Empties the batch so that the last check sees only what the label without text adds.
    b.Clear();
    t.text.clear();
    UiGeometry::AppendElement(e, b, font);
    EXPECT_TRUE(b.Empty()) << "an empty label leaves no bare plate on screen";
}
} // namespace
} // namespace sb
