/*
 * Gives objects on obstacleLayer another material when they enter this trigger, provided the
 * collider's own object has the mesh renderer.
 */
#include "game/generation/CameraOpacityOverride.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"

namespace sb {

SB_REGISTER(CameraOpacityOverride, Component)
void CameraOpacityOverride::Bind(ClassBinder<CameraOpacityOverride>& b) {
    b.Field<&CameraOpacityOverride::opacity>("opacity")
        .Range(0, 1)
        .Field<&CameraOpacityOverride::transparentObsMat>("transparentObsMat").Required()
        .Field<&CameraOpacityOverride::obstacleLayer>("obstacleLayer").LayerName();
}

void CameraOpacityOverride::OnTriggerEnter(Collider& other) {
    GameObject& g = other.gameObject();
    auto* renderer = g.GetComponent<MeshRenderer>();
    const int layer = Layers::NameToLayer(obstacleLayer);
    if (!renderer || layer < 0 || g.layer() != layer) return;
    // This is a substring test, so a name such as "FallingPole (2)" is exempt too.
    if (g.name.find("FallingPole") != std::string::npos) return;
    renderer->SetMaterial(transparentObsMat.Get());
}

} // namespace sb
