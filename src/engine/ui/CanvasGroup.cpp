#include "engine/ui/CanvasGroup.h"

namespace sb {

SB_REGISTER(CanvasGroup, Component)
void CanvasGroup::Bind(ClassBinder<CanvasGroup>& b) {
    b.Field<&CanvasGroup::alpha>("alpha")
        .Range(0, 1)
        .Field<&CanvasGroup::interactable>("interactable")
        .Field<&CanvasGroup::blocksRaycasts>("blocksRaycasts")
        .Field<&CanvasGroup::ignoreParentGroups>("ignoreParentGroups");
}

} // namespace sb
