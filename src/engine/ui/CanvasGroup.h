#pragma once
#include "engine/scene/Component.h"

namespace sb {

// Settings for an element and everything under it. Nested groups multiply
// their alpha; interactable and blocksRaycasts hold only while every group
// above says so (unless a group ignores its parents).
class CanvasGroup : public Component {
    SB_CLASS(CanvasGroup)
public:
    float alpha = 1.0f;          // opacity of the subtree, 0..1
    bool interactable = true;    // buttons under it respond
    bool blocksRaycasts = true;  // elements under it take touches
    bool ignoreParentGroups = false;
};

} // namespace sb
