/*
 * Adds a small local turn each frame, in proportion to scaled frame time: with axis (0, 1, 0) and
 * rotationSpeed 90, a 0.02 second frame turns it 1.8 degrees about y.
 */
#include "game/generation/TweenRotate.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace sb {

SB_REGISTER(TweenRotate, Component)
void TweenRotate::Bind(ClassBinder<TweenRotate>& b) {
    b.Field<&TweenRotate::rotationSpeed>("rotationSpeed", "Degrees per second")
        .Field<&TweenRotate::axis>("axis", "Per-axis weights of the rotation");
}

void TweenRotate::Update() {
    if (rotationSpeed == 0) return;
    // An Euler-angle increment in the object's own frame.
    transform().Rotate(axis * (Time::deltaTime * rotationSpeed));
}

} // namespace sb
