/*
 * Checks the geometry of the built-in meshes: their sizes, their centring, the winding of their
 * triangles and their ids. Closed shapes go through one table-driven loop, and the flat plane is
 * checked separately because it has no inside to face away from.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

namespace sb {
namespace {

struct Primitive {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    Vec3 size;
};

// Every triangle must wind clockwise seen from outside (its right-handed normal
// points away from the centre); a wrong one is culled and leaves a hole.
TEST(Mesh, PrimitivesHaveTheCommonSizesAndFaceOutward) {
    const Primitive cases[] = {{"box", Mesh::Box(), Vec3(1)},
                               {"sphere", Mesh::Sphere(), Vec3(1)},
                               {"cylinder", Mesh::Cylinder(), Vec3(1, 2, 1)},
                               {"blade", Mesh::BladeStar(0.1f), Vec3(1, 0.1f, 1)}};
    for (const Primitive& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 size = c.mesh->bounds().size;
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        EXPECT_EQ(c.mesh->bounds().center, Vec3(0));
        // Fatal, unlike the checks before it, because the loop reads three indices at a time and a
        // partial triangle would run past the end.
        ASSERT_EQ(c.mesh->indices.size() % 3, 0u);
        int inward = 0;
        for (size_t i = 0; i < c.mesh->indices.size(); i += 3) {
            const Vec3 a = c.mesh->vertices[c.mesh->indices[i]].position;
            const Vec3 b = c.mesh->vertices[c.mesh->indices[i + 1]].position;
            const Vec3 d = c.mesh->vertices[c.mesh->indices[i + 2]].position;
            const Vec3 n = glm::cross(b - a, d - a);
            // A triangle without area has no normal, so it has no facing to judge.
            if (glm::length(n) < 1e-9f) continue;
            // With the mesh centred on the origin, the triangle's midpoint also serves as the
            // outward direction. On the box's +x face both point along +x and the product is
            // positive; reversed winding makes it negative.
            inward += glm::dot(n, (a + b + d) / 3.0f) < 0;
        }
        EXPECT_EQ(inward, 0);
    }
    const auto plane = Mesh::Plane();
    EXPECT_EQ(plane->bounds().size, Vec3(10, 0, 10));
    const auto& v = plane->vertices;
    const auto& ix = plane->indices;
    EXPECT_GT(glm::cross(v[ix[1]].position - v[ix[0]].position, v[ix[2]].position - v[ix[0]].position).y, 0) << "faces up";
}

// Both temporaries live until the whole expression ends, so two meshes that exist together are
// compared.
TEST(Mesh, EachMeshHasItsOwnId) { EXPECT_NE(Mesh::Box()->Id(), Mesh::Box()->Id()); }

} // namespace
} // namespace sb
