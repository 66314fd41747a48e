#pragma once
#include "engine/scene/Component.h"

namespace sb {

// One objective's dot: dotFilledImage shows while the objective is done.
class ObjectiveDot : public Component {
    SB_CLASS(ObjectiveDot)
public:
    Ref<GameObject> dotFilledImage;

    void ToggleDot(bool state);
    bool IsFilled() const;
};

} // namespace sb
