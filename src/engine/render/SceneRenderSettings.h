#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

// A scene's authored fog and light: copied into RenderSettings each time the
// component is enabled (so at the scene's load).
class SceneRenderSettings : public Component {
    SB_CLASS(SceneRenderSettings)
public:
    bool fog = true;
    Rgba fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    Rgba ambientLight{0.45f, 0.45f, 0.5f, 1};
    Rgba lightColor{0.75f, 0.75f, 0.7f, 1};
    Vec3 lightDirection{-0.3f, -0.8f, 0.5f};

    void Apply() const;

protected:
    void OnEnable() override { Apply(); }
};

} // namespace sb
