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

// Consecutive vertices of a batch drawn the same way: textured (text) or flat
// (shapes and particles, which need no texture fetch).
struct SpriteRun {
    size_t first = 0;
    bool textured = false;
};

// Coloured triangles built on the CPU each frame (interface, text, particles),
// uploaded at once and drawn run by run in order. Capacity is reserved up front.
class SpriteBatch {
public:
    explicit SpriteBatch(size_t reserveVertices = 1 << 15) {
        vertices.reserve(reserveVertices);
        runs.reserve(1024);
    }

    void Clear() {
        vertices.clear();
        runs.clear();
    }
    bool Empty() const { return vertices.empty(); }
    const std::vector<SpriteVertex>& Vertices() const { return vertices; }
    // In vertex order; each run lasts until the next one's first vertex (the last, to the end).
    const std::vector<SpriteRun>& Runs() const { return runs; }

    // The uv that samples plain white, where flat shapes point (a flat run may be drawn textured).
    Vec2 whiteUv{0.0f};

    void Triangle(Vec3 a, Vec3 b, Vec3 c, uint32_t color);
    // A flat triangle whose colour is blended between its corners.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, uint32_t ca, uint32_t cb, uint32_t cc);
    // Corners in order around the quad; uvs likewise.
    void Quad(const Vec3 p[4], const Vec2 uv[4], uint32_t color);
    void SolidQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, uint32_t color);

private:
    void Corners(const Vec3 p[4], const Vec2 uv[4], uint32_t color);
    void Begin(bool textured) {
        if (runs.empty() || runs.back().textured != textured) runs.push_back({vertices.size(), textured});
    }
    std::vector<SpriteVertex> vertices;
    std::vector<SpriteRun> runs;
};

} // namespace sb
