#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace sb {

class Mesh;
class MeshFilter;

// Draws the mesh of the MeshFilter on the same object with a material.
class MeshRenderer : public Component {
    SB_CLASS(MeshRenderer)
public:
    // The material in use; empty draws with plain white.
    Ref<Material> sharedMaterial;

    // This renderer's own copy of its material, made at the first call (and
    // again after another material was set), so changes touch this renderer
    // only. Copies live as long as the renderer.
    Material* material();
    // Uses that material from now on (no copy is made).
    void SetMaterial(Material* m) { sharedMaterial = Ref<Material>(m); }

    const Mesh* mesh() const;
    // World-space box around the mesh (the object's position alone when it has no mesh).
    Bounds bounds() const;
    // Whether any enabled camera may see it; works headless as well.
    bool isVisible() const;

    // Enabled renderers of active objects, in the order they were enabled.
    static const std::vector<MeshRenderer*>& All();

    // Its material copies are only moved: freed when destroyed, not recycled.
    static constexpr bool kKeptFromRecycling = true;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The MeshFilter found last, good while the object tree has not changed since.
    mutable const MeshFilter* filter = nullptr;
    mutable uint64_t filterTreeVersion = ~0ull;

private:
    std::vector<std::unique_ptr<Material>> instances;
};

} // namespace sb
