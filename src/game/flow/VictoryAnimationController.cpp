/*
 * Raises one event when PreLevelCompleted is called and a second one after a wait, which runs as a
 * routine so the caller is not held up.
 */
#include "game/flow/VictoryAnimationController.h"

namespace sb {

SB_REGISTER(VictoryAnimationController, Component)
void VictoryAnimationController::Bind(ClassBinder<VictoryAnimationController>& b) {
    b.Field<&VictoryAnimationController::animationTime>("animationTime", "Seconds of real time the victory animation lasts")
        .Field<&VictoryAnimationController::animationTriggeredEvent>("animationTriggeredEvent")
        .Private()
        .Field<&VictoryAnimationController::animationCompletedEvent>("animationCompletedEvent")
        .Private()
        .Operation("PreLevelCompleted", &VictoryAnimationController::PreLevelCompleted);
}

void VictoryAnimationController::PreLevelCompleted(const EventPayload&) {
    Raise(animationTriggeredEvent);
    // animationTime is passed by value, so changing the field later does not alter a wait already
    // running.
    StartRoutine(CompleteAfter(animationTime));
}

Routine VictoryAnimationController::CompleteAfter(float seconds) {
    co_await WaitRealSeconds{seconds};
    Raise(animationCompletedEvent);
}

} // namespace sb
