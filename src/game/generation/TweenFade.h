#pragma once
#include "engine/scene/Component.h"

namespace sb {

// Placed on authored objects beside the other motion components; its first
// run and frame tick do nothing, so it overrides neither.
class TweenFade : public Component {
    SB_CLASS(TweenFade)
};

} // namespace sb
