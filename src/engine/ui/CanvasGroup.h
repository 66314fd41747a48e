#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Interface.h"

namespace sb {

// Settings for an element and everything under it. Nested groups multiply
// their alpha; interactable and blocksRaycasts hold only while every group
// above says so (unless a group ignores its parents). Set through the setters,
// so the canvas sees the change.
class CanvasGroup : public Component {
    SB_CLASS(CanvasGroup)
public:
    float alpha() const { return alphaValue; } // opacity of the subtree, 0..1
    void SetAlpha(float value) { SetLayoutValue(alphaValue, value); }
    bool interactable() const { return interactableValue; } // buttons under it respond
    void SetInteractable(bool value) { SetLayoutValue(interactableValue, value); }
    bool blocksRaycasts() const { return blocksRaycastsValue; } // elements under it take touches
    void SetBlocksRaycasts(bool value) { SetLayoutValue(blocksRaycastsValue, value); }
    bool ignoreParentGroups() const { return ignoreParentGroupsValue; }
    void SetIgnoreParentGroups(bool value) { SetLayoutValue(ignoreParentGroupsValue, value); }

    void OnFieldsWritten() override { Interface::Touch(); }

private:
    float alphaValue = 1.0f;
    bool interactableValue = true;
    bool blocksRaycastsValue = true;
    bool ignoreParentGroupsValue = false;
};

} // namespace sb
