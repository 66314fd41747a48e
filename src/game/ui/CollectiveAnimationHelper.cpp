#include "game/ui/CollectiveAnimationHelper.h"

namespace sb {

SB_REGISTER(CollectiveAnimationHelper, Component)
void CollectiveAnimationHelper::Bind(ClassBinder<CollectiveAnimationHelper>& b) {
    b.Field<&CollectiveAnimationHelper::animations>("animations")
        .Operation("AnimateIn", &CollectiveAnimationHelper::AnimateIn)
        .Operation("AnimateOut", &CollectiveAnimationHelper::AnimateOut);
}

// Index loops over refs: an animation's callbacks may destroy others in the list.
void CollectiveAnimationHelper::AnimateIn() {
    for (size_t i = 0; i < animations.size(); ++i)
        if (UIAnimation* a = animations[i].Get()) a->AnimateIn();
}

void CollectiveAnimationHelper::AnimateOut() {
    for (size_t i = 0; i < animations.size(); ++i)
        if (UIAnimation* a = animations[i].Get()) a->AnimateOut();
}

} // namespace sb
