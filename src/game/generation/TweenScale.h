#pragma once
#include "engine/scene/Component.h"

namespace sb {

// Placed on authored objects beside the other motion components; its first
// run and frame tick do nothing, so it overrides neither.
class TweenScale : public Component {
    SB_CLASS(TweenScale)
};

} // namespace sb
