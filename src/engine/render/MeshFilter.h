#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace sb {

enum class MeshShape { None, Box, Sphere, Cylinder, Plane, Blade, Disc };
struct EnumInfo;
const EnumInfo& EnumInfoOf(MeshShape);

// The mesh a MeshRenderer on the same object draws: one of the built-in
// primitives, or a mesh set in code.
class MeshFilter : public Component {
    SB_CLASS(MeshFilter)
public:
    MeshShape shape = MeshShape::Box;
    float bladeThickness = 0.05f; // Blade only: depth along z

    // The mesh in use (null for None). Primitives are shared by every filter.
    const Mesh* mesh() const;
    std::shared_ptr<const Mesh> sharedMesh() const;
    // A mesh of one's own; null goes back to the primitive of `shape`.
    void SetMesh(std::shared_ptr<const Mesh> custom) { customMesh = std::move(custom); }

    // Its primitive is made as its fields are written (content loading, a clone), so that
    // the first look at its mesh, which may come in play, finds it made.
    void OnFieldsWritten() override { sharedMesh(); }

private:
    std::shared_ptr<const Mesh> customMesh;
};

} // namespace sb
