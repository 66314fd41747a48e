/*
 * Keeps a row of cloned dots and an index of the next one to fill. Init must run first, as it
 * builds the row and resets the index; OnObjectiveComplete then fills one dot per call. Between
 * calls the index stays within the row, or at 0 when the row is empty.
 */
#include "game/ui/GameplayObjectiveDotController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace sb {

SB_REGISTER(GameplayObjectiveDotController, Component)
void GameplayObjectiveDotController::Bind(ClassBinder<GameplayObjectiveDotController>& b) {
    b.Field<&GameplayObjectiveDotController::dotPrefab>("dotPrefab", "Dot template, cloned once per objective").Required()
        .Field<&GameplayObjectiveDotController::UIRoot>("UIRoot", "Parent of the dots; its layout arranges them").Required()
        .Operation("Init", &GameplayObjectiveDotController::Init)
        .Operation("OnObjectiveComplete", &GameplayObjectiveDotController::OnObjectiveComplete);
}

void GameplayObjectiveDotController::Init(int objectiveCount) {
    // A second call (the level data raised again) replaces the row rather than adding to it.
    for (const Ref<ObjectiveDot>& dot : dots)
        if (ObjectiveDot* d = dot.Get()) {
            d->gameObject().SetActive(false); // out of the layout now; destroyed at the end of the frame
            World::Current().Destroy(&d->gameObject());
        }
    // Cleared before the checks below, so a failed Init leaves an empty row, on which
    // OnObjectiveComplete does nothing.
    dots.clear();
    currentObjectiveIndex = 0;
    const ObjectiveDot* prefab = dotPrefab.Get();
    RectTransform* root = UIRoot.Get();
    // A count of 0 or less needs neither reference, since the loop below never runs; it gives an
    // empty row without an error.
    if (objectiveCount > 0 && (!prefab || !root)) {
        Log::Error(std::string("GameplayObjectiveDotController: ") + (prefab ? "UIRoot" : "dotPrefab") + " missing; no dots");
        return;
    }
    if (objectiveCount > kMaxDots) {
        Log::Error("GameplayObjectiveDotController: " + std::to_string(objectiveCount) + " objectives; showing " +
                   std::to_string(kMaxDots) + " dots");
        objectiveCount = kMaxDots;
    }
    dots.reserve(kMaxDots);
    for (int i = 0; i < objectiveCount; ++i) {
        ObjectiveDot* dot = World::Current().Instantiate(*prefab, &root->transform());
        // A failed clone is left out, so the row can be shorter than objectiveCount; the index is
        // therefore bounded by dots.size().
        if (!dot) continue;
        dot->ToggleDot(false);
        dots.emplace_back(dot);
    }
}

void GameplayObjectiveDotController::OnObjectiveComplete() {
    if (dots.empty()) return; // a level without objectives has nothing to fill
    // A dot destroyed elsewhere is skipped, but the index still moves on.
    if (ObjectiveDot* d = dots[static_cast<size_t>(currentObjectiveIndex)].Get()) d->ToggleDot(true);
    // With 3 dots the index goes 0, 1, 2 and then stays at 2, so extra completions fill the last
    // dot again.
    currentObjectiveIndex = std::clamp(currentObjectiveIndex + 1, 0, static_cast<int>(dots.size()) - 1);
}

int GameplayObjectiveDotController::FilledCount() const {
    return static_cast<int>(std::count_if(dots.begin(), dots.end(), [](const Ref<ObjectiveDot>& d) { return d && d->IsFilled(); }));
}

} // namespace sb
