#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace sb {

struct SpriteVertex {
    Vec3 position{0.0f};
    Vec2 uv{0.0f};
    uint32_t color = 0xffffffff; // r, g, b, a bytes in memory order
};

uint32_t PackColor(const Rgba& c);

// Textured, coloured triangles built on the CPU each frame (interface, text,
// particles) and drawn in one call. Capacity is reserved up front.
class SpriteBatch {
public:
    explicit SpriteBatch(size_t reserveVertices = 1 << 15) { vertices.reserve(reserveVertices); }

    void Clear() { vertices.clear(); }
    bool Empty() const { return vertices.empty(); }
    const std::vector<SpriteVertex>& Vertices() const { return vertices; }

    // The uv that samples plain white (flat shapes).
    Vec2 whiteUv{0.0f};

    void Triangle(Vec3 a, Vec3 b, Vec3 c, uint32_t color);
    // A flat triangle whose colour is blended between its corners.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, uint32_t ca, uint32_t cb, uint32_t cc);
    // Corners in order around the quad; uvs likewise.
    void Quad(const Vec3 p[4], const Vec2 uv[4], uint32_t color);
    void SolidQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, uint32_t color);

private:
    std::vector<SpriteVertex> vertices;
};

} // namespace sb
