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
    // Gets one copy ready now for a later call of material() (one that may come in the
    // middle of play, as a spare blade's at a hit), shaped after `like`: the copy is filled
    // from the material in use when it is handed out, so it cannot go stale, and it takes
    // its identity then. Materials copied from another are kept for the renderers to come
    // when a renderer goes, so a scene's reload makes its copies again from them.
    void PrepareCopy(const Material* like);

    ~MeshRenderer() override;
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
    std::vector<std::unique_ptr<Material>> prepared; // without an identity until handed out
};

} // namespace sb
