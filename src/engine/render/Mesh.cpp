/*
 * Builds the primitive meshes. Each builder adds vertices first, then triangles through
 * AddTriangle, which reads the corner positions to settle the winding, and ends with Finish, which
 * fits the bounds to the vertices. Faces that meet at a hard edge get vertices of their own,
 * because a vertex carries a single normal. Callers receive the result as a shared pointer to
 * const.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace sb {
namespace {
// Counts up from 1, so a newly constructed mesh does not get 0 as its id.
uint64_t nextMeshId = 1;
constexpr float kPi = 3.14159265358979f;

uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n) {
    m.vertices.push_back({p, n});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A flat quad (corners in any order around it) facing along n.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // The quad is split along the diagonal a to c, so the corners must go round it in sequence; b
    // and d then lie on opposite sides of that diagonal.
    const uint32_t i = AddVertex(m, a, n), j = AddVertex(m, b, n), k = AddVertex(m, c, n), l = AddVertex(m, d, n);
    m.AddTriangle(i, j, k, n);
    m.AddTriangle(i, k, l, n);
}
} // namespace

Mesh::Mesh() : id(nextMeshId++) {}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    // Clockwise from outside in a left-handed view means the right-handed
    // cross product (b − a) × (c − a) points outward.
    const Vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
    // With corners (0,0,0), (1,0,0), (0,0,1) the cross product is (0,-1,0). Against an outward of
    // (0,1,0) the dot product is -1, so b and c trade places. Only the sign matters, so `outward`
    // need not be normalized or exact.
    if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void Mesh::Finish() {
    if (vertices.empty()) {
        localBounds = Bounds{};
        return;
    }
    // Starts from a real vertex, not from zero, so a mesh that lies away from the origin does not
    // get a box stretched to include it.
    Vec3 mn = vertices[0].position, mx = mn;
    for (const auto& v : vertices) {
        mn = glm::min(mn, v.position);
        mx = glm::max(mx, v.position);
    }
    localBounds.SetMinMax(mn, mx);
}

std::shared_ptr<const Mesh> Mesh::Box() {
    auto m = std::make_shared<Mesh>();
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = s;
            // The two axes that span the face. For axis 0 they are y and z, and the four corners
            // go (-,-), (+,-), (+,+), (-,+), the round trip that AddQuad needs.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3 c[4];
            for (int k = 0; k < 4; ++k) {
                c[k][axis] = 0.5f * s;
                c[k][u] = (k == 0 || k == 3) ? -0.5f : 0.5f;
                c[k][v] = (k < 2) ? -0.5f : 0.5f;
            }
            AddQuad(*m, c[0], c[1], c[2], c[3], n);
        }
    m->Finish();
    return m;
}

std::shared_ptr<const Mesh> Mesh::Sphere(int segments) {
    auto m = std::make_shared<Mesh>();
    // The default 24 segments give 12 rings and 24 sides; the floor of 3 keeps small or negative
    // counts from collapsing the shape.
    const int rings = std::max(3, segments / 2), sides = std::max(3, segments);
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / rings;
        // Runs to `sides` inclusive: the last column repeats the first one's positions, so the
        // index a + 1 below needs no wrap-around.
        for (int s = 0; s <= sides; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / sides;
            const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            AddVertex(*m, n * 0.5f, n);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const uint32_t a = r * (sides + 1) + s, b = a + sides + 1;
            // The normals of two opposite corners add up to a direction through the middle of the
            // cell, good enough to pick the winding.
            const Vec3 out = glm::normalize(m->vertices[a].normal + m->vertices[b + 1].normal);
            // In the top row a and a + 1 are both the pole, and in the bottom row b and b + 1 are,
            // so the triangle using both would have no area and is left out.
            if (r > 0) m->AddTriangle(a, b, a + 1, out);
            if (r < rings - 1) m->AddTriangle(a + 1, b, b + 1, out);
        }
    m->Finish();
    return m;
}

std::shared_ptr<const Mesh> Mesh::Cylinder(int segments) {
    auto m = std::make_shared<Mesh>();
    const int sides = std::max(3, segments);
    for (int s = 0; s < sides; ++s) {
        const float a0 = 2 * kPi * s / sides, a1 = 2 * kPi * (s + 1) / sides;
        // Neighbouring sides duplicate the vertices at their common edge but give them the same
        // radial normal, so the shading still runs smoothly around.
        const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const uint32_t i = AddVertex(*m, d0 * 0.5f + Vec3(0, -1, 0), d0), j = AddVertex(*m, d1 * 0.5f + Vec3(0, -1, 0), d1);
        const uint32_t k = AddVertex(*m, d1 * 0.5f + Vec3(0, 1, 0), d1), l = AddVertex(*m, d0 * 0.5f + Vec3(0, 1, 0), d0);
        const Vec3 out = glm::normalize(d0 + d1);
        m->AddTriangle(i, j, k, out);
        m->AddTriangle(i, k, l, out);
    }
    // The caps need their own rim vertices, since their normals point along y and not outwards.
    for (float y : {-1.0f, 1.0f}) {
        const Vec3 n(0, y, 0);
        const uint32_t centre = AddVertex(*m, Vec3(0, y, 0), n);
        const uint32_t first = static_cast<uint32_t>(m->vertices.size());
        for (int s = 0; s < sides; ++s) {
            const float a = 2 * kPi * s / sides;
            AddVertex(*m, Vec3(std::cos(a) * 0.5f, y, std::sin(a) * 0.5f), n);
        }
        // The modulo closes the fan: with 24 sides the last triangle joins rim vertex 23 back to
        // rim vertex 0.
        for (int s = 0; s < sides; ++s) m->AddTriangle(centre, first + s, first + (s + 1) % sides, n);
    }
    m->Finish();
    return m;
}

std::shared_ptr<const Mesh> Mesh::Plane() {
    auto m = std::make_shared<Mesh>();
    AddQuad(*m, Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(5, 0, 5), Vec3(-5, 0, 5), Vec3(0, 1, 0));
    m->Finish();
    return m;
}

std::shared_ptr<const Mesh> Mesh::Disc(int segments) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    const Vec3 up(0, 1, 0);
    const uint32_t centre = AddVertex(*m, Vec3(0.0f), up);
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(*m, Vec3(std::cos(a) * 0.5f, 0, std::sin(a) * 0.5f), up);
    }
    for (int i = 0; i < segments; ++i)
        m->AddTriangle(centre, centre + 1 + static_cast<uint32_t>(i), centre + 1 + static_cast<uint32_t>((i + 1) % segments), up);
    m->Finish();
    return m;
}

std::shared_ptr<const Mesh> Mesh::BladeStar(float thickness, float innerRadius) {
    auto m = std::make_shared<Mesh>();
    // A negative thickness counts as 0, which leaves two coincident faces with opposite normals
    // and no walls.
    const float h = std::max(thickness, 0.0f) * 0.5f;
    // Lies flat in x-z, so a blade spinning about its up axis turns in its own plane.
    // Eight outline points: the four tips at radius 0.5 on the axes, and the
    // notches between them at innerRadius on the diagonals.
    Vec3 outline[8];
    for (int i = 0; i < 8; ++i) {
        const float a = kPi * 0.25f * static_cast<float>(i);
        const float r = (i % 2 == 0) ? 0.5f : innerRadius;
        outline[i] = Vec3(std::cos(a) * r, 0, std::sin(a) * r);
    }
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n(0, side, 0);
        const uint32_t centre = AddVertex(*m, Vec3(0, side * h, 0), n);
        const uint32_t first = static_cast<uint32_t>(m->vertices.size());
        for (const Vec3& p : outline) AddVertex(*m, p + Vec3(0, side * h, 0), n);
        for (uint32_t i = 0; i < 8; ++i) m->AddTriangle(centre, first + i, first + (i + 1) % 8, n);
    }
    if (h > 0)
        for (int i = 0; i < 8; ++i) {
            const Vec3 a = outline[i], b = outline[(i + 1) % 8];
            const Vec3 edge = b - a;
            const Vec3 out(edge.z, 0, -edge.x);
            // `out` is the edge turned a quarter turn in the x-z plane, and the sign makes it
            // point away from the centre. For the first edge at innerRadius 0.16, a is (0.5,0,0)
            // and out about (0.113,0,0.387); their dot product is positive, so it stays.
            const Vec3 n = glm::normalize(out) * (glm::dot(out, a) < 0 ? -1.0f : 1.0f);
            AddQuad(*m, a + Vec3(0, -h, 0), b + Vec3(0, -h, 0), b + Vec3(0, h, 0), a + Vec3(0, h, 0), n);
        }
    m->Finish();
    return m;
}

} // namespace sb
