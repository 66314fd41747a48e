/*
 * Deactivates objects on the layer named by ObstacleLayerName as their colliders leave this
 * trigger volume.
 */
#include "game/generation/ObstacleEnablerDisabler.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"

namespace sb {

SB_REGISTER(ObstacleEnablerDisabler, Component)
void ObstacleEnablerDisabler::Bind(ClassBinder<ObstacleEnablerDisabler>& b) {
    b.Field<&ObstacleEnablerDisabler::ObstacleLayerName>("ObstacleLayerName").LayerName();
}

void ObstacleEnablerDisabler::OnTriggerExit(Collider& other) {
    const int layer = Layers::NameToLayer(ObstacleLayerName);
    // A negative layer number matches nothing, and objects on other layers stay active.
    if (layer >= 0 && other.gameObject().layer() == layer) other.gameObject().SetActive(false);
}

} // namespace sb
