#pragma once
#include "engine/render/Material.h"
#include "engine/scene/Asset.h"
#include "engine/scene/GameObject.h"
#include "game/generation/PositionOffsetRange.h"
#include "game/generation/TweeningVariables.h"

namespace sb {

// One kind of obstacle the generator places: its template, material, how
// often it is tried and placed, and the offsets and motion of each copy.
class GeneratedObject : public Asset {
    SB_CLASS(GeneratedObject)
public:
    // The motion settings start with the 13 ease curves and both copy flags set.
    GeneratedObject();

    // Placement attempts for this kind in each level.
    int spawnCount = 0;
    // Cloned for each placed copy.
    Ref<GameObject> generatedObj;
    // Offered to each copy through ApplyMaterial.
    Ref<Material> material;
    // Chance of one attempt in thousandths: it places a copy when spawnBias is
    // greater than a random integer drawn from 0..999.
    float spawnBias = 0;
    PositionOffsetRange positionOffset;
    TweeningVariables tweeningVariables;
    // Whether ApplyMaterial is called for each copy.
    bool useCustomMaterial = true;
    // Whether the scale offset is applied to each copy.
    bool applyScaleOffset = true;

    // A motion asked for (useCustomTweenMove / useCustomTweenRotate) that the template's
    // root has no component for: every copy would log a line instead of moving.
    void CheckAuthored(std::vector<std::string>& problems) const override;
};

} // namespace sb
