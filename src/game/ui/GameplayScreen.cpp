/*
 * Forwards level events to the dot controller: new level data rebuilds the row, and an update
 * fills one dot. Both handlers log an error when the controller is missing.
 */
#include "game/ui/GameplayScreen.h"

#include "engine/core/Log.h"

namespace sb {

SB_REGISTER(GameplayScreen, UIScreen)
void GameplayScreen::Bind(ClassBinder<GameplayScreen>& b) {
    b.Field<&GameplayScreen::objectiveDotController>("objectiveDotController").Required()
        .Operation("OnLevelDataUpdated", &GameplayScreen::OnLevelDataUpdated);
}

void GameplayScreen::OnDataRecieved(const EventPayload& data) {
    const std::optional<int32_t> count = data.ReadInt(1, "OnDataRecieved");
    // Without a readable count it returns before the base class sees the data, leaving the screen
    // and its dots as they were.
    if (!count) return;
    UIScreen::OnDataRecieved(data);
    if (GameplayObjectiveDotController* dots = objectiveDotController.Get()) dots->Init(*count);
    else Log::Error("GameplayScreen: objectiveDotController missing");
}

void GameplayScreen::OnLevelDataUpdated(const EventPayload&) {
    if (GameplayObjectiveDotController* dots = objectiveDotController.Get()) dots->OnObjectiveComplete();
    else Log::Error("GameplayScreen: objectiveDotController missing");
}

} // namespace sb
