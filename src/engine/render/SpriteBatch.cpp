/*
 * Appends coloured triangles to one vertex list, split into textured and flat runs. Each shape
 * calls Begin before pushing vertices, because a new run takes the current vertex count as its
 * start.
 */
#include "engine/render/SpriteBatch.h"

namespace sb {

uint32_t PackColor(const Rgba& c) {
    // Adding a half rounds to nearest: 0.5 gives 128, and 1 stays 255 after truncation.
    auto byte = [](float v) { return static_cast<uint32_t>(Clamp01(v) * 255.0f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void SpriteBatch::Triangle(Vec3 a, Vec3 b, Vec3 c, uint32_t color) {
    Begin(false);
    vertices.push_back({a, whiteUv, color});
    vertices.push_back({b, whiteUv, color});
    vertices.push_back({c, whiteUv, color});
}

void SpriteBatch::Triangle(Vec3 a, Vec3 b, Vec3 c, uint32_t ca, uint32_t cb, uint32_t cc) {
    Begin(false);
    vertices.push_back({a, whiteUv, ca});
    vertices.push_back({b, whiteUv, cb});
    vertices.push_back({c, whiteUv, cc});
}

void SpriteBatch::Quad(const Vec3 p[4], const Vec2 uv[4], uint32_t color) {
    Begin(true);
    Corners(p, uv, color);
}

// Splits the quad along its 0-2 diagonal into triangles 0-1-2 and 0-2-3. It opens no run itself,
// so callers must call Begin first.
void SpriteBatch::Corners(const Vec3 p[4], const Vec2 uv[4], uint32_t color) {
    vertices.push_back({p[0], uv[0], color});
    vertices.push_back({p[1], uv[1], color});
    vertices.push_back({p[2], uv[2], color});
    vertices.push_back({p[0], uv[0], color});
    vertices.push_back({p[2], uv[2], color});
    vertices.push_back({p[3], uv[3], color});
}

void SpriteBatch::SolidQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, uint32_t color) {
    const Vec3 p[4] = {p0, p1, p2, p3};
    const Vec2 uv[4] = {whiteUv, whiteUv, whiteUv, whiteUv};
    Begin(false);
    Corners(p, uv, color);
}

} // namespace sb
