#pragma once
#include "game/ui/GameplayObjectiveDotController.h"
#include "game/ui/UIScreen.h"

namespace sb {

// The heads-up display's level data: the level number and one dot per objective.
class GameplayScreen : public UIScreen {
    SB_CLASS(GameplayScreen)
public:
    Ref<GameplayObjectiveDotController> objectiveDotController;

    // Element 1, an integer: the objectives to lay out as dots; then the level number.
    void OnDataRecieved(const EventPayload& data) override;
    // Fills the next dot; the payload is not read.
    void OnLevelDataUpdated(const EventPayload& data);
};

} // namespace sb
