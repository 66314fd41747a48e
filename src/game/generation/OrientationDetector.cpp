/*
 * On the first trigger contact with an object carrying a Shuriken, shows the variant matching the
 * blade's orientation and hides the other.
 */
#include "game/generation/OrientationDetector.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "game/projectile/Shuriken.h"

namespace sb {

SB_REGISTER(OrientationDetector, Component)
void OrientationDetector::Bind(ClassBinder<OrientationDetector>& b) {
    b.Field<&OrientationDetector::horizontal>("horizontal").Field<&OrientationDetector::vertical>("vertical").UsesLayer("Default");
}

void OrientationDetector::OnTriggerEnter(Collider& other) {
    if (isSliced) return;
    const Shuriken* blade = other.gameObject().GetComponent<Shuriken>();
    // Leaving before isSliced is set means a contact with something else does not use up the gate.
    if (!blade) return;
    isSliced = true;
    const bool flat = blade->isHorizontalOrientation;
    const int defaultLayer = Layers::NameToLayer("Default");
    // A flat blade hides vertical; either reference may be empty.
    GameObject* hidden = flat ? vertical.Get() : horizontal.Get();
    if (hidden && defaultLayer >= 0) hidden->SetLayer(defaultLayer);
    if (horizontal) horizontal->SetActive(flat);
    if (vertical) vertical->SetActive(!flat);
}

} // namespace sb
