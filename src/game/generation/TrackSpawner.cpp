#include "game/generation/TrackSpawner.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"

namespace sb {

SB_REGISTER(TrackSpawner, Component)
void TrackSpawner::Bind(ClassBinder<TrackSpawner>& b) {
    b.Field<&TrackSpawner::trackLayer>("trackLayer").Field<&TrackSpawner::moveIncrement>("moveIncrement");
}

void TrackSpawner::OnTriggerEnter(Collider& other) {
    // An unnamed layer reads as "", which must not pass for an empty field.
    const std::string& name = Layers::LayerToName(other.gameObject().layer());
    if (name.empty() || name != trackLayer) return;
    Transform& segment = other.gameObject().transform();
    segment.SetPosition(segment.position() + Vec3(0.0f, 0.0f, 3.0f * moveIncrement));
}

} // namespace sb
