/*
 * Turns a trigger contact from the ShurikenLayer layer into a slice: a flag, an animator trigger
 * and an event.
 */
#include "game/generation/BonusTarget.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"

namespace sb {

SB_REGISTER(BonusTarget, Component)
void BonusTarget::Bind(ClassBinder<BonusTarget>& b) {
    b.Field<&BonusTarget::ShurikenLayer>("ShurikenLayer").Field<&BonusTarget::IsSliced>("IsSliced").Field<&BonusTarget::slicedEvent>("slicedEvent");
}

void BonusTarget::Start() {
    anim = GetComponent<Animator>();
    if (!anim) Log::Error("Bonus target missing Animator");
}

void BonusTarget::OnTriggerEnter(Collider& other) {
    const int layer = Layers::NameToLayer(ShurikenLayer);
    // A layer name that resolves to a negative index matches nothing, so no contact counts as a
    // slice.
    if (layer < 0 || other.gameObject().layer() != layer) return;
    IsSliced = true;
    if (anim) anim->SetTrigger("Slice");
    Raise(slicedEvent);
}

} // namespace sb
