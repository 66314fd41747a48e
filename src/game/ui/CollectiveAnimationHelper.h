#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "game/ui/UIAnimation.h"

namespace sb {

// Plays a list of animations together, in list order.
class CollectiveAnimationHelper : public Component {
    SB_CLASS(CollectiveAnimationHelper)
public:
    std::vector<Ref<UIAnimation>> animations;

    void AnimateIn();
    void AnimateOut();
};

} // namespace sb
