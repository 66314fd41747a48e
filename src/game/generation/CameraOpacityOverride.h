#pragma once
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace sb {

// Obstacles that enter this volume near the camera get the transparent
// material for good, so they do not hide the blade. Falling poles keep theirs.
class CameraOpacityOverride : public Component {
    SB_CLASS(CameraOpacityOverride)
public:
    float opacity = 0.5f; // carried; the material holds the opacity
    Ref<Material> transparentObsMat;
    std::string obstacleLayer;

protected:
    void OnTriggerEnter(Collider& other) override;
};

} // namespace sb
