/*
 * Applies a rotation scaled by the frame time each update, skipping frames in which the renderer
 * found at creation is reported unseen.
 */
#include "game/util/RotateObject.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace sb {

SB_REGISTER(RotateObject, Component)
void RotateObject::Bind(ClassBinder<RotateObject>& b) {
    b.Field<&RotateObject::RotationSpeedX>("RotationSpeedX", "Degrees per second about local x")
        .Field<&RotateObject::RotationSpeedY>("RotationSpeedY", "Degrees per second about local y")
        .Field<&RotateObject::RotationSpeedZ>("RotationSpeedZ", "Degrees per second about local z");
}

void RotateObject::Awake() {
    MyTransform = &transform();
    // Looked up here only: a renderer added after creation does not pause the turning.
    Mesh = findRenderer ? findRenderer(gameObject()) : nullptr;
}

void RotateObject::Update() {
    if (const Component* mesh = Mesh.Get(); mesh && isVisible && !isVisible(*mesh)) return;
    const float dt = Time::deltaTime;
    // A speed of 90 with dt 0.02 turns 1.8 degrees.
    MyTransform->Rotate(Vec3(RotationSpeedX * dt, RotationSpeedY * dt, RotationSpeedZ * dt));
}

} // namespace sb
