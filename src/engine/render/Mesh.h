#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace sb {

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
};

// Triangles with normals. Front faces wind clockwise seen from outside, as in
// the common left-handed engines. Meshes never change once built.
class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    // Box of the vertex positions (object space).
    const Bounds& bounds() const { return localBounds; }
    // Unique per mesh, for caches (the renderer's vertex buffers).
    uint64_t Id() const { return id; }

    // Adds a triangle, swapping two corners if needed so it faces along `outward`.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward);
    // Recomputes bounds; call once the vertices are in place.
    void Finish();

    // Primitives, the sizes the common engines use: a unit cube centred on the
    // origin; a sphere of diameter 1; a cylinder of diameter 1 and height 2
    // along y; a 10 x 10 plane in x-z facing up; a flat four-pointed star of
    // diameter 1 in the x-z plane, `thickness` deep along y, points on ±x and ±z;
    // a flat disc of diameter 1 in x-z facing up (a fan about its centre, so a
    // value interpolated from the centre to the rim runs linearly with the radius).
    static std::shared_ptr<const Mesh> Box();
    static std::shared_ptr<const Mesh> Sphere(int segments = 24);
    static std::shared_ptr<const Mesh> Cylinder(int segments = 24);
    static std::shared_ptr<const Mesh> Plane();
    static std::shared_ptr<const Mesh> BladeStar(float thickness, float innerRadius = 0.16f);
    static std::shared_ptr<const Mesh> Disc(int segments = 20);

    Mesh();

private:
    Bounds localBounds;
    uint64_t id;
};

} // namespace sb
