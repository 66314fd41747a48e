#pragma once
#include <string>

#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "game/flow/GameEvent.h"

namespace sb {

// A sliceable bonus object: fires its animator's "Slice" trigger each time the
// blade enters it.
class BonusTarget : public Component {
    SB_CLASS(BonusTarget)
public:
    std::string ShurikenLayer = "Shuriken";
    bool IsSliced = false;
    Ref<GameEvent> slicedEvent; // raised at each slice

protected:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<Animator> anim;
};

} // namespace sb
