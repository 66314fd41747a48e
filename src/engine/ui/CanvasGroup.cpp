/*
 * Registers the component and binds its private values by name, bypassing the setters;
 * OnFieldsWritten is where Interface::Touch gets called.
 */
#include "engine/ui/CanvasGroup.h"

namespace sb {

SB_REGISTER(CanvasGroup, Component)
void CanvasGroup::Bind(ClassBinder<CanvasGroup>& b) {
    b.Field<&CanvasGroup::alphaValue>("alpha")
        .Range(0, 1)
        .Field<&CanvasGroup::interactableValue>("interactable")
        .Field<&CanvasGroup::blocksRaycastsValue>("blocksRaycasts")
        .Field<&CanvasGroup::ignoreParentGroupsValue>("ignoreParentGroups");
}

} // namespace sb
