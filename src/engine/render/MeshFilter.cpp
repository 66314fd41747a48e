/*
 * Chooses the mesh for an object: one set in code comes first, otherwise the primitive that
 * `shape` names. Primitives are built on demand and held in function-level statics, so filters
 * share them and the raw pointer from mesh() stays good after the temporary shared pointer is
 * gone.
 */
#include "engine/render/MeshFilter.h"

#include "engine/reflect/EnumInfo.h"

#include <cmath>
#include <vector>

namespace sb {

const EnumInfo& EnumInfoOf(MeshShape) {
    static const EnumInfo info = MakeEnumInfo<MeshShape>("MeshShape", {
                                                    {"None", MeshShape::None},
                                                    {"Box", MeshShape::Box},
                                                    {"Sphere", MeshShape::Sphere},
                                                    {"Cylinder", MeshShape::Cylinder},
                                                    {"Plane", MeshShape::Plane},
                                                    {"Blade", MeshShape::Blade},
                                                    {"Disc", MeshShape::Disc}});
    return info;
}


SB_REGISTER(MeshFilter, Component)
void MeshFilter::Bind(ClassBinder<MeshFilter>& b) {
    b.Field<&MeshFilter::shape>("shape").Field<&MeshFilter::bladeThickness>("bladeThickness").Range(0, 1);
}

std::shared_ptr<const Mesh> MeshFilter::sharedMesh() const {
    if (customMesh) return customMesh;
    // The first call that gets past the custom mesh builds all five of these, whatever the shape
    // is; later calls only pick one.
    static const auto box = Mesh::Box();
    static const auto sphere = Mesh::Sphere();
    static const auto cylinder = Mesh::Cylinder();
    static const auto plane = Mesh::Plane();
    static const auto disc = Mesh::Disc();
    switch (shape) {
    case MeshShape::None: return nullptr;
    case MeshShape::Box: return box;
    case MeshShape::Sphere: return sphere;
    case MeshShape::Cylinder: return cylinder;
    case MeshShape::Plane: return plane;
    case MeshShape::Disc: return disc;
    case MeshShape::Blade: {
        // One mesh per distinct thickness; content uses a handful.
        struct Entry {
            float thickness;
            std::shared_ptr<const Mesh> mesh;
        };
        static std::vector<Entry> blades;
        // Thicknesses are matched with a tolerance, so 0.05 and 0.0500005 share one star. Entries
        // are never removed, which mesh() relies on.
        for (const auto& e : blades)
            if (std::abs(e.thickness - bladeThickness) < 1e-6f) return e.mesh;
        blades.push_back({bladeThickness, Mesh::BladeStar(bladeThickness)});
        return blades.back().mesh;
    }
    }
    return nullptr;
}

const Mesh* MeshFilter::mesh() const {
    // This pointer lasts only as long as something owns the custom mesh; SetMesh may release it.
    if (customMesh) return customMesh.get();
    return sharedMesh().get(); // primitives outlive every filter
}

} // namespace sb
