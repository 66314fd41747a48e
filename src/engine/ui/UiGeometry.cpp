/*
 * Turns laid-out canvas elements and immediate-mode labels into triangles and glyph quads in a
 * sprite batch. AppendCanvas passes each element to AppendElement, which combines its colours with
 * the element's tint and alpha and then draws by kind. Shapes are built as convex outlines in
 * element coordinates, cut or grown there, and mapped to the screen only as triangles are emitted.
 * Nothing is kept between calls, and what must lie underneath, such as outlines, plates and
 * shadows, is appended first.
 */
#include "engine/ui/UiGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/SpriteBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Slider.h"

namespace sb {
namespace {
// Also the number of even steps in a radial sweep and the base of the fixed array sizes below.
constexpr int kEllipseSegments = 48;
// Steps per quarter circle; both ends are included, so a corner has 9 points and a rounded
// rectangle 36.
constexpr int kCornerSegments = 8;
constexpr float kTau = 6.2831853071795864f;

// There is no divide by w, so the matrix has to be affine; depth is flattened to 0.
Vec3 Map(const Mat4& m, Vec2 p) {
    const Vec4 s = m * Vec4(p, 0.0f, 1.0f);
    return Vec3(s.x, s.y, 0.0f);
}

// Alpha is multiplied through but not into the colour channels: a colour alpha of 0.5, a tint
// alpha of 1 and an element alpha of 0.5 give 0.25.
Rgba Modulate(const Rgba& c, const Rgba& tint, float alpha) {
    return Rgba{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}

// A convex outline in element coordinates, small enough to live on the stack.
struct Polygon {
    // The largest outline is the 48-point ellipse. One straight cut adds at most two points and
    // removes at least one, so 49 are needed and the rest is spare.
    std::array<Vec2, kEllipseSegments + 8> p;
    int n = 0;
    void Add(Vec2 v) {
        // Points past the capacity are dropped rather than written out of bounds.
        if (n < static_cast<int>(p.size())) p[n++] = v;
    }
};

// Writes the shape counter-clockwise (y up) as 4, 36 or 48 points. The start differs: a rectangle
// begins at its lower left, a rounded one at the foot of its lower right arc, an ellipse at its
// right. Code that pairs two outlines point by point depends on this.
void Outline(ImageShape shape, float cornerRadius, Vec2 mn, Vec2 mx, Polygon& out) {
    out.n = 0;
    // Held to half of each side so that opposite arcs cannot overlap: a radius of 30 on a 100 by
    // 40 rectangle becomes 20.
    const float radius = std::min({cornerRadius, (mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f});
    if (shape == ImageShape::RoundedRectangle && radius > 0) {
        // Quarter circles at the corners, counter-clockwise from the lower right.
        const Vec2 centres[4] = {Vec2(mx.x - radius, mn.y + radius), Vec2(mx.x - radius, mx.y - radius), Vec2(mn.x + radius, mx.y - radius),
                                 Vec2(mn.x + radius, mn.y + radius)};
        for (int corner = 0; corner < 4; ++corner)
            for (int i = 0; i <= kCornerSegments; ++i) {
                // Corner 0 runs from -90 to 0 degrees, corner 1 from 0 to 90, and so on; halfway
                // through corner 0 (i = 4) the angle is -45 degrees. The straight sides come from
                // joining one arc's last point to the next arc's first.
                const float a = kTau * (0.25f * static_cast<float>(corner) - 0.25f + 0.25f * static_cast<float>(i) / kCornerSegments);
                out.Add(centres[corner] + Vec2(std::cos(a), std::sin(a)) * radius);
            }
        return;
    }
    // A rounded rectangle without a positive radius also ends up here, with four points.
    if (shape != ImageShape::Ellipse) {
        out.Add(mn);
        out.Add(Vec2(mx.x, mn.y));
        out.Add(mx);
        out.Add(Vec2(mn.x, mx.y));
        return;
    }
    const Vec2 c = (mn + mx) * 0.5f, r = (mx - mn) * 0.5f;
    for (int i = 0; i < kEllipseSegments; ++i) {
        const float a = kTau * static_cast<float>(i) / kEllipseSegments;
        out.Add(c + Vec2(std::cos(a) * r.x, std::sin(a) * r.y));
    }
}

// Keeps the part of a convex polygon where dot(p, axis) <= limit (Sutherland–Hodgman, one edge).
void Clip(const Polygon& in, Vec2 axis, float limit, Polygon& out) {
    // out must be a different polygon from in, because its count is reset before in is read.
    out.n = 0;
    for (int i = 0; i < in.n; ++i) {
        const Vec2 a = in.p[i], b = in.p[(i + 1) % in.n];
        const float da = glm::dot(a, axis) - limit, db = glm::dot(b, axis) - limit;
        // A point exactly on the limit is kept here, and the strict signs below then add no second
        // copy of it.
        if (da <= 0) out.Add(a);
        // The signed distances give the crossing's place on the edge: da = -30 and db = 10 put it
        // at 30/40, three quarters of the way from a to b.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.Add(a + (b - a) * (da / (da - db)));
    }
}

void Fan(const Polygon& poly, const Mat4& m, uint32_t color, SpriteBatch& batch) {
    // Triangles sharing point 0 cover the polygon only because it is convex; n points give n - 2
    // triangles, and fewer than three give none.
    for (int i = 1; i + 1 < poly.n; ++i) batch.Triangle(Map(m, poly.p[0]), Map(m, poly.p[i]), Map(m, poly.p[i + 1]), color);
}

// Red is in the lowest byte and alpha in the highest, which the alpha tests and masks in
// AppendImage also rely on.
Rgba Unpack(uint32_t c) {
    return Rgba{static_cast<float>(c & 255) / 255.0f, static_cast<float>((c >> 8) & 255) / 255.0f, static_cast<float>((c >> 16) & 255) / 255.0f,
                static_cast<float>(c >> 24) / 255.0f};
}

// A fan whose colour runs from `bottom` at y = low to `top` at y = high.
void GradientFan(const Polygon& poly, const Mat4& m, float low, float high, uint32_t top, uint32_t bottom, SpriteBatch& batch) {
    const Rgba t = Unpack(top), b = Unpack(bottom);
    auto at = [&](Vec2 p) {
        // A flat range takes the top colour instead of dividing by zero. From 0 to 200, a point at
        // 50 gives 0.25, a quarter of the way from bottom to top.
        const float k = high > low ? Clamp01((p.y - low) / (high - low)) : 1.0f;
        return PackColor(Rgba{b.r + (t.r - b.r) * k, b.g + (t.g - b.g) * k, b.b + (t.b - b.b) * k, b.a + (t.a - b.a) * k});
    };
    const uint32_t c0 = at(poly.p[0]);
    for (int i = 1; i + 1 < poly.n; ++i)
        batch.Triangle(Map(m, poly.p[0]), Map(m, poly.p[i]), Map(m, poly.p[i + 1]), c0, at(poly.p[i]), at(poly.p[i + 1]));
}

// The band between two outlines of the same point count (the shape grown and the shape).
void Band(const Polygon& outer, const Polygon& inner, const Mat4& m, uint32_t color, SpriteBatch& batch) {
    // Points are paired by index, so outlines of different counts have no matching band and
    // nothing is drawn.
    if (outer.n != inner.n) return;
    for (int i = 0; i < outer.n; ++i) {
        const int j = (i + 1) % outer.n;
        // The corners go round the piece, inner to outer and back, so the quad does not cross
        // itself.
        batch.SolidQuad(Map(m, inner.p[i]), Map(m, outer.p[i]), Map(m, outer.p[j]), Map(m, inner.p[j]), color);
    }
}

// Icons are convex pieces in a unit square (y up), mapped onto the rectangle.
struct IconPen {
    Vec2 mn, size;
    // The matrix and the batch are held by reference, so a pen must not outlive the call that made
    // it.
    const Mat4& m;
    uint32_t color;
    SpriteBatch& batch;
    Vec3 At(Vec2 u) const { return Map(m, mn + u * size); }
    void Tri(Vec2 a, Vec2 b, Vec2 c) const { batch.Triangle(At(a), At(b), At(c), color); }
    // a is the lower left corner and b the upper right.
    void Box(Vec2 a, Vec2 b) const { batch.SolidQuad(At(a), At(Vec2(b.x, a.y)), At(b), At(Vec2(a.x, b.y)), color); }
    // A ring's piece between radii r0 and r1 from angle a0 to a1 (radians), about c.
    void Arc(Vec2 c, float r0, float r1, float a0, float a1, int steps) const {
        for (int i = 0; i < steps; ++i) {
            const float u = a0 + (a1 - a0) * static_cast<float>(i) / steps, v = a0 + (a1 - a0) * static_cast<float>(i + 1) / steps;
            const Vec2 du(std::cos(u), std::sin(u)), dv(std::cos(v), std::sin(v));
            // With r0 at 0 the two inner corners meet at c and the quad becomes a wedge, which is
            // how Disc draws a full circle.
            batch.SolidQuad(At(c + du * r0), At(c + du * r1), At(c + dv * r1), At(c + dv * r0), color);
        }
    }
    void Disc(Vec2 c, float r, int steps) const { Arc(c, 0.0f, r, 0.0f, kTau, steps); }
};

void Icon(ImageShape shape, Vec2 mn, Vec2 mx, const Mat4& m, uint32_t color, SpriteBatch& batch) {
    // Icons keep their proportions: a square centred in the rectangle.
    const float side = std::min(mx.x - mn.x, mx.y - mn.y);
    // In a 200 by 100 rectangle the side is 100 and the square starts 50 in from the left.
    const Vec2 corner = (mn + mx - Vec2(side)) * 0.5f;
    const IconPen pen{corner, Vec2(side), m, color, batch};
    constexpr float deg = kTau / 360.0f;
    // Shared by both sound icons: a box, and a cone made of two triangles because it has four
    // corners.
    auto speaker = [&] {
        pen.Box(Vec2(0.12f, 0.37f), Vec2(0.3f, 0.63f));
        pen.Tri(Vec2(0.3f, 0.37f), Vec2(0.5f, 0.16f), Vec2(0.5f, 0.84f));
        pen.Tri(Vec2(0.3f, 0.37f), Vec2(0.5f, 0.84f), Vec2(0.3f, 0.63f));
    };
    switch (shape) {
    case ImageShape::Pause:
        pen.Box(Vec2(0.22f, 0.15f), Vec2(0.41f, 0.85f));
        pen.Box(Vec2(0.59f, 0.15f), Vec2(0.78f, 0.85f));
        break;
    case ImageShape::Play: pen.Tri(Vec2(0.28f, 0.12f), Vec2(0.28f, 0.88f), Vec2(0.88f, 0.5f)); break;
    case ImageShape::Home:
        pen.Tri(Vec2(0.06f, 0.5f), Vec2(0.5f, 0.92f), Vec2(0.94f, 0.5f));
        // The walls rise to 0.52, just past the roof's base at 0.5, so no gap shows between them.
        // The door is the space left between the two boxes.
        pen.Box(Vec2(0.18f, 0.1f), Vec2(0.4f, 0.52f));
        pen.Box(Vec2(0.6f, 0.1f), Vec2(0.82f, 0.52f));
        pen.Box(Vec2(0.4f, 0.36f), Vec2(0.6f, 0.52f)); // over the door
        break;
    case ImageShape::Restart: {
        // Most of a ring, and an arrowhead at its open end pointing on round.
        const Vec2 c(0.5f);
        const float r0 = 0.24f, r1 = 0.36f, open = 50 * deg;
        // The ring runs from 50 to 350 degrees, 15 degrees a step, leaving a 60 degree gap for the
        // arrowhead.
        pen.Arc(c, r0, r1, open, kTau - 10 * deg, 20);
        const Vec2 d(std::cos(open), std::sin(open)), t(-std::sin(open), std::cos(open));
        // d points outward and t counter-clockwise, so subtracting t sends the tip clockwise into
        // the gap. The base spans radii 0.14 to 0.46, wider than the ring on both sides.
        pen.Tri(c + d * (r0 - 0.1f), c + d * (r1 + 0.1f), c + d * ((r0 + r1) * 0.5f) - t * 0.2f);
        break;
    }
    case ImageShape::Sound:
        speaker();
        // Two arcs of 100 degrees facing right; the wider one gets more steps to stay smooth.
        pen.Arc(Vec2(0.5f), 0.14f, 0.2f, -50 * deg, 50 * deg, 8);
        pen.Arc(Vec2(0.5f), 0.28f, 0.34f, -50 * deg, 50 * deg, 10);
        break;
    case ImageShape::SoundOff: {
        speaker();
        // A cross: two thin bars turned ±45° about (0.74, 0.5).
        const Vec2 c(0.74f, 0.5f);
        for (const float a : {45 * deg, -45 * deg}) {
            const Vec2 along(std::cos(a), std::sin(a)), across(-along.y, along.x);
            const float l = 0.17f, w = 0.04f;
            // Box draws only upright rectangles, so the turned bar is built from its half length l
            // and half width w.
            pen.batch.SolidQuad(pen.At(c - along * l - across * w), pen.At(c + along * l - across * w), pen.At(c + along * l + across * w),
                                pen.At(c - along * l + across * w), color);
        }
        break;
    }
    case ImageShape::Heart:
        pen.Disc(Vec2(0.3f, 0.64f), 0.22f, 16);
        pen.Disc(Vec2(0.7f, 0.64f), 0.22f, 16);
        // The triangle's top edge runs through the lower part of both discs, so the pieces overlap
        // rather than merely touch.
        pen.Tri(Vec2(0.1f, 0.56f), Vec2(0.9f, 0.56f), Vec2(0.5f, 0.1f));
        pen.Box(Vec2(0.3f, 0.5f), Vec2(0.7f, 0.7f)); // fills the waist between the lobes
        break;
    case ImageShape::Note:
        // A quaver: a tilted head, a stem up its right side, a flag falling from the top.
        pen.Disc(Vec2(0.36f, 0.26f), 0.16f, 16);
        // The stem starts inside the head, whose right edge is at 0.52, so the two join.
        pen.Box(Vec2(0.46f, 0.26f), Vec2(0.54f, 0.88f));
        pen.Tri(Vec2(0.54f, 0.88f), Vec2(0.54f, 0.66f), Vec2(0.8f, 0.56f));
        break;
    case ImageShape::Buzz:
        // A phone (a frame with a screen cut out) and two shake marks each side.
        pen.Box(Vec2(0.34f, 0.12f), Vec2(0.66f, 0.18f));
        pen.Box(Vec2(0.34f, 0.82f), Vec2(0.66f, 0.88f));
        pen.Box(Vec2(0.34f, 0.12f), Vec2(0.4f, 0.88f));
        pen.Box(Vec2(0.6f, 0.12f), Vec2(0.66f, 0.88f));
        for (const float x : {0.2f, 0.76f}) {
            pen.Box(Vec2(x, 0.36f), Vec2(x + 0.05f, 0.64f));
            // The outer mark is shorter and lies 0.1 further from the phone: at 0.1 on the left
            // and 0.86 on the right.
            pen.Box(Vec2(x < 0.5f ? x - 0.1f : x + 0.1f, 0.42f), Vec2((x < 0.5f ? x - 0.1f : x + 0.1f) + 0.05f, 0.58f));
        }
        break;
    default: break;
    }
}

// Boundary point of the shape in direction angle a from its centre.
Vec2 Rim(ImageShape shape, Vec2 c, Vec2 r, float a) {
    const Vec2 d(std::cos(a), std::sin(a));
    if (shape == ImageShape::Ellipse) return c + d * r;
    // Ray from the centre to the rectangle's edge.
    const float tx = std::abs(d.x) > 1e-6f ? r.x / std::abs(d.x) : 1e30f;
    // A direction nearly parallel to an edge gets a huge distance instead of a division by almost
    // zero, so the other axis decides.
    const float ty = std::abs(d.y) > 1e-6f ? r.y / std::abs(d.y) : 1e30f;
    // The nearer edge is the one the ray leaves through: with half sizes 50 and 20 at 45 degrees,
    // the top is reached first, at (20, 20) from the centre.
    return c + d * std::min(tx, ty);
}

void RadialFill(const Image& img, Vec2 mn, Vec2 mx, const Mat4& m, uint32_t color, SpriteBatch& batch) {
    const Vec2 c = (mn + mx) * 0.5f, r = (mx - mn) * 0.5f;
    // Origins 0 bottom, 1 right, 2 top, 3 left; clockwise turns the angle down.
    static constexpr float kStart[4] = {-0.25f, 0.0f, 0.25f, 0.5f};
    // The clamp keeps an origin outside 0 to 3 from reading past the table; origin 0 gives -90
    // degrees, straight down.
    const float start = kStart[std::clamp(img.fillOrigin, 0, 3)] * kTau;
    // A clockwise quarter from the bottom is -90 degrees, so it ends at the left.
    const float sweep = Clamp01(img.fillAmount) * kTau * (img.fillClockwise ? -1.0f : 1.0f);
    // Break points: even steps, plus the rectangle's corners so its edges stay straight.
    std::array<float, kEllipseSegments + 8> at{};
    // There are 49 even points, and a sweep under a full turn meets each corner at most once, so
    // 53 at most are used.
    int n = 0;
    for (int i = 0; i <= kEllipseSegments; ++i) at[n++] = static_cast<float>(i) / kEllipseSegments;
    if (img.shape == ImageShape::Rectangle && std::abs(sweep) > 0) {
        for (int k = 0; k < 4; ++k) {
            const float corner = std::atan2((k < 2 ? 1.0f : -1.0f) * r.y, (k == 0 || k == 3 ? 1.0f : -1.0f) * r.x);
            // atan2 gives a single angle per corner, while the sweep may reach it a whole turn
            // away, so neighbouring turns are tried as well.
            for (int turn = -2; turn <= 2; ++turn) {
                // The corner's place as a fraction of the sweep; the signed divisor makes it
                // positive in either direction. On a square, starting at -90 degrees and sweeping
                // -180, the lower left corner at -135 gives 0.25.
                const float f = (corner + turn * kTau - start) / sweep;
                if (f > 0 && f < 1) at[n++] = f;
            }
        }
        // The corners were added after the even steps, and the loop below needs neighbours in
        // order along the sweep.
        std::sort(at.begin(), at.begin() + n);
    }
    for (int i = 0; i + 1 < n; ++i) {
        // Skips the empty sliver left when a corner falls on an even step.
        if (at[i + 1] - at[i] < 1e-6f) continue;
        const Vec2 a = Rim(img.shape, c, r, start + sweep * at[i]);
        const Vec2 b = Rim(img.shape, c, r, start + sweep * at[i + 1]);
        batch.Triangle(Map(m, c), Map(m, a), Map(m, b), color);
    }
}

TextAnchor FromLabelAlign(LabelStyle::Align a) {
    switch (a) {
    case LabelStyle::Align::UpperLeft: return TextAnchor::UpperLeft;
    case LabelStyle::Align::UpperCenter: return TextAnchor::UpperCenter;
    case LabelStyle::Align::UpperRight: return TextAnchor::UpperRight;
    case LabelStyle::Align::MiddleLeft: return TextAnchor::MiddleLeft;
    case LabelStyle::Align::MiddleCenter: return TextAnchor::MiddleCenter;
    case LabelStyle::Align::MiddleRight: return TextAnchor::MiddleRight;
    }
    // Reached only by a value outside the enum.
    return TextAnchor::UpperLeft;
}
} // namespace

// Draws one image by shape and fill. Vignettes and icons return early, before the fill, gradient
// and outline code; a partial radial fill returns before the last two. The colours arrive packed,
// with tint and opacity already applied.
void UiGeometry::AppendImage(const Image& img, Vec2 mn, Vec2 mx, const Mat4& m, uint32_t color, SpriteBatch& batch, uint32_t bottom,
                             uint32_t outline) {
    if (img.shape == ImageShape::Vignette) {
        // Edge to inset rounded rectangle, the colour fading to clear inward: four sides' worth of pixels, not the screen's.
        const float w = std::clamp(img.outlineWidth, 0.0f, std::min(mx.x - mn.x, mx.y - mn.y) * 0.5f);
        if (w <= 0) return;
        Polygon inner, outer;
        Outline(ImageShape::RoundedRectangle, img.cornerRadius, mn + Vec2(w), mx - Vec2(w), inner);
        // The outer ring: the rectangle's corners, point for point with the inner corners' arcs.
        // (A square inset runs from the lower left; a rounded one from the lower right's arc.)
        const Vec2 square[4] = {mn, Vec2(mx.x, mn.y), mx, Vec2(mn.x, mx.y)};
        const Vec2 rounded[4] = {Vec2(mx.x, mn.y), mx, Vec2(mn.x, mx.y), mn};
        // Four inner points mean square corners, so the outer list has to start at the lower left
        // like them; otherwise it starts at the lower right.
        const Vec2* corners = inner.n == 4 ? square : rounded;
        const int perCorner = std::max(inner.n / 4, 1);
        // With 36 inner points each rectangle corner is repeated 9 times: point 20 gives 20 / 9 =
        // 2, the upper left, the same corner as its arc.
        for (int i = 0; i < inner.n; ++i) outer.Add(corners[std::min(i / perCorner, 3)]);
        // Only alpha is cleared, so the band fades without shifting towards another colour.
        const uint32_t clear = color & 0x00ffffffu;
        for (int i = 0; i < inner.n; ++i) {
            const int j = (i + 1) % inner.n;
            // Along one corner's arc both outer points are the same, so this triangle has no area
            // and the next one alone fills the wedge.
            batch.Triangle(Map(m, outer.p[i]), Map(m, outer.p[j]), Map(m, inner.p[j]), color, color, clear);
            batch.Triangle(Map(m, outer.p[i]), Map(m, inner.p[j]), Map(m, inner.p[i]), color, clear, clear);
        }
        return;
    }
    if (img.IsIcon()) {
        Icon(img.shape, mn, mx, m, color, batch);
        return;
    }
    const float fill = Clamp01(img.fillAmount);
    // An empty fill draws no outline either; with FillMethod::None the amount is ignored.
    if (img.fillMethod != FillMethod::None && fill <= 0.0f) return;
    // A full sweep goes on to the ordinary path and so keeps its outline and gradient.
    if (img.fillMethod == FillMethod::Radial && fill < 1.0f) {
        RadialFill(img, mn, mx, m, color, batch);
        return;
    }
    Polygon shape, cut;
    Outline(img.shape, img.cornerRadius, mn, mx, shape);
    if (img.outlineWidth > 0 && (outline >> 24) != 0) {
        Polygon grown;
        const Vec2 w(img.outlineWidth);
        // The radius grows with the rectangle, so the band keeps its width round the corners. It
        // surrounds the uncut shape even when the fill is partial.
        Outline(img.shape, img.cornerRadius + img.outlineWidth, mn - w, mx + w, grown);
        Band(grown, shape, m, outline, batch);
    }
    const Polygon* draw = &shape;
    if ((img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) && fill < 1.0f) {
        const int axis = img.fillMethod == FillMethod::Horizontal ? 0 : 1;
        const float span = mx[axis] - mn[axis];
        Vec2 dir(0.0f);
        if (img.fillOrigin == 1) { // from the right or the top: keep p >= max - span·fill
            dir[axis] = -1.0f;
            // Clip keeps only what is below a limit, so both sides are negated: from 0 to 200 at
            // fill 0.25, x >= 150 is passed as -x <= -150.
            Clip(shape, dir, -(mx[axis] - span * fill), cut);
        } else {
            dir[axis] = 1.0f;
            Clip(shape, dir, mn[axis] + span * fill, cut);
        }
        draw = &cut;
    }
    // The gradient spans the whole rectangle, not the cut part, so a point's colour does not
    // change with the fill.
    if (img.verticalGradient) GradientFan(*draw, m, mn.y, mx.y, color, bottom, batch);
    else Fan(*draw, m, color, batch);
}

void UiGeometry::AppendText(std::string_view text, float size, TextAnchor alignment, Vec2 mn, Vec2 mx, const Mat4& m, uint32_t color,
                            const Font& font, SpriteBatch& batch) {
    if (text.empty() || size <= 0) return;
    int lines = 1;
    for (char ch : text) lines += ch == '\n';
    const float lineHeight = font.LineHeight(size);
    // Gaps lie only between lines, so the last line adds none to the block.
    const float blockHeight = lines * (font.Ascent(size) + font.Descent(size)) + (lines - 1) * font.LineGap(size);
    // Relies on TextAnchor listing three columns for each row from the top: MiddleRight is 5,
    // giving row 1 and column 2.
    const int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
    // The block's top edge: in a rectangle from 0 to 100, a middle-aligned block 40 high starts at
    // 70.
    const float top = row == 0 ? mx.y : row == 1 ? (mn.y + mx.y + blockHeight) * 0.5f : mn.y + blockHeight;
    const float k = size / font.BakedSize();
    float baseline = top - font.Ascent(size);
    size_t start = 0;
    // The <= gives a trailing newline its own empty line; start then passes the size and the loop
    // ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const float width = font.LineWidth(line, size);
        float pen = column == 0 ? mn.x : column == 1 ? (mn.x + mx.x - width) * 0.5f : mx.x - width;
        for (size_t i = 0; i < line.size();) {
            // NextCodePoint moves i forward, as the loop has no step of its own.
            const Font::Glyph& g = font.GlyphFor(Font::NextCodePoint(line, i));
            // A glyph without width draws nothing but still advances the pen.
            if (g.x1 > g.x0) {
                // Glyph quads are y down from the baseline; element coordinates are y up.
                const Vec3 p[4] = {Map(m, Vec2(pen + g.x0 * k, baseline - g.y1 * k)), Map(m, Vec2(pen + g.x1 * k, baseline - g.y1 * k)),
                                   Map(m, Vec2(pen + g.x1 * k, baseline - g.y0 * k)), Map(m, Vec2(pen + g.x0 * k, baseline - g.y0 * k))};
                // In the same order as the corners above, from the lower left; v1 goes with y1,
                // the glyph's lower edge.
                const Vec2 uv[4] = {Vec2(g.u0, g.v1), Vec2(g.u1, g.v1), Vec2(g.u1, g.v0), Vec2(g.u0, g.v0)};
                batch.Quad(p, uv, color);
            }
            pen += g.advance * k;
        }
        baseline -= lineHeight;
        start = end + 1;
    }
}

void UiGeometry::AppendElement(const UiElement& e, SpriteBatch& batch, const Font* font) {
    const Graphic* g = e.graphic;
    if (!g || e.alpha <= 0.0f) return;
    // The casts below trust this kind, so an unset one is worked out from the graphic first.
    const UiElement::Kind kind = e.kind == UiElement::Kind::Unknown ? UiElement::KindOf(g) : e.kind;
    if (kind == UiElement::Kind::Image) {
        const auto* img = static_cast<const Image*>(g);
        const Rgba c = Modulate(img->color, e.tint, e.alpha);
        const Rgba bottom = Modulate(img->bottomColor, e.tint, e.alpha), outline = Modulate(img->outlineColor, e.tint, e.alpha);
        // A clear top colour does not hide a gradient whose bottom shows; when neither shows, the
        // outline is skipped too.
        if (c.a > 0 || (img->verticalGradient && bottom.a > 0))
            AppendImage(*img, e.rectMin, e.rectMax, e.toScreen, PackColor(c), batch, PackColor(bottom), PackColor(outline));
    } else if (kind == UiElement::Kind::Slider) {
        const auto* s = static_cast<const Slider*>(g);
        const Vec2 mn = e.rectMin, mx = e.rectMax;
        const Rgba bg = Modulate(s->backgroundColor, e.tint, e.alpha);
        if (bg.a > 0)
            batch.SolidQuad(Map(e.toScreen, mn), Map(e.toScreen, Vec2(mx.x, mn.y)), Map(e.toScreen, mx), Map(e.toScreen, Vec2(mn.x, mx.y)),
                            PackColor(bg));
        const float v = s->normalizedValue();
        const Rgba fg = Modulate(s->color, e.tint, e.alpha);
        if (v <= 0 || fg.a <= 0) return;
        Vec2 a = mn, b = mx;
        switch (s->direction) {
        // Only the edge away from the start moves: on a bar from 0 to 300 at 0.25, this fills 0 to
        // 75, and RightToLeft fills 225 to 300.
        case SliderDirection::LeftToRight: b.x = mn.x + (mx.x - mn.x) * v; break;
        case SliderDirection::RightToLeft: a.x = mx.x - (mx.x - mn.x) * v; break;
        case SliderDirection::BottomToTop: b.y = mn.y + (mx.y - mn.y) * v; break;
        case SliderDirection::TopToBottom: a.y = mx.y - (mx.y - mn.y) * v; break;
        }
        batch.SolidQuad(Map(e.toScreen, a), Map(e.toScreen, Vec2(b.x, a.y)), Map(e.toScreen, b), Map(e.toScreen, Vec2(a.x, b.y)), PackColor(fg));
    } else if (kind == UiElement::Kind::Text) {
        const auto* t = static_cast<const Text*>(g);
        const Rgba c = Modulate(t->color, e.tint, e.alpha);
        // The plate fades with the text, so a label faded out takes its plate with it;
        // a label with nothing to say (a record not yet set) shows no empty plate either.
        if (const Rgba pc = Modulate(t->plateColor, e.tint, e.alpha * Clamp01(t->color.a)); pc.a > 0 && !t->text.empty()) {
            Polygon plate;
            Outline(ImageShape::RoundedRectangle, t->plateCornerRadius, e.rectMin, e.rectMax, plate);
            Fan(plate, e.toScreen, PackColor(pc), batch);
        }
        // The shadow goes in before the text to lie under it. Its offset is applied in element
        // coordinates, so it turns and scales with the label. Without a font only the plate is
        // drawn.
        if (const Rgba sc = Modulate(t->shadowColor, e.tint, e.alpha); font && sc.a > 0) {
            const Vec2 o = t->shadowOffset;
            AppendText(t->text, t->fontSize, t->alignment, e.rectMin + o, e.rectMax + o, e.toScreen, PackColor(sc), *font, batch);
        }
        if (font && c.a > 0) AppendText(t->text, t->fontSize, t->alignment, e.rectMin, e.rectMax, e.toScreen, PackColor(c), *font, batch);
    }
}

void UiGeometry::AppendCanvas(const Canvas& canvas, SpriteBatch& batch, const Font* font) {
    // List order is drawing order; Interface::HitTest reads the same list backwards to find the
    // topmost element.
    for (const UiElement& e : canvas.Elements()) AppendElement(e, batch, font);
}

void UiGeometry::AppendImmediateLabels(SpriteBatch& batch, const Font* font, Vec2 screen) {
    if (!font) return;
    // The rectangles are already in screen pixels, so no further mapping is needed.
    const Mat4 identity(1.0f);
    for (size_t i = 0; i < ImmediateGui::LabelCount(); ++i) {
        const ImmediateGui::Label& l = ImmediateGui::LabelAt(i);
        // Label rectangles are y down from the top-left corner; the batch is y up.
        const Vec2 mn(l.rect.x, screen.y - l.rect.y - l.rect.height);
        // On a screen 960 high, a label at y 10 with height 30 spans 920 to 950 here.
        const Vec2 mx(l.rect.x + l.rect.width, screen.y - l.rect.y);
        AppendText(l.text, static_cast<float>(l.style.fontSize), FromLabelAlign(l.style.alignment), mn, mx, identity,
                   PackColor(l.style.color), *font, batch);
    }
}

} // namespace sb
