#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ObjectiveDot.h"

namespace sb {

// Lays out one dot per objective under UIRoot and fills them in creation order.
class GameplayObjectiveDotController : public Component {
    SB_CLASS(GameplayObjectiveDotController)
public:
    static constexpr int kMaxDots = 16; // a level has 1 to 4 objectives; more is a content fault

    Ref<ObjectiveDot> dotPrefab; // a template, cloned once per objective
    Ref<RectTransform> UIRoot;   // its layout arranges the dots
    int currentObjectiveIndex = 0;
    std::vector<Ref<ObjectiveDot>> dots;

    // Removes the dots of an earlier call, then clones objectiveCount empty dots.
    void Init(int objectiveCount);
    // Fills the dot at currentObjectiveIndex and moves on, staying on the last
    // dot once it is reached. Does nothing when there are no dots.
    void OnObjectiveComplete();

    int FilledCount() const;
};

} // namespace sb
