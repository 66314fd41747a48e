#pragma once
#include "engine/render/Material.h"
#include "engine/scene/Asset.h"
#include "engine/scene/GameObject.h"

namespace sb {

// One kind of target: its template (also cloned as each bonus object of a
// bonus round), its material and the range of its distance from the carrier.
class GeneratedTarget : public Asset {
    SB_CLASS(GeneratedTarget)
public:
    Ref<GameObject> targetObj;
    // Offered to the target through ApplyMaterial.
    Ref<Material> material;
    // Bounds of the carrier-to-target distance, world units.
    float maxBulletTargetDistance = 300;
    float minBulletTargetDistance = 300;
};

} // namespace sb
