#pragma once
#include "engine/scene/Component.h"
#include "game/flow/GameEvent.h"

namespace sb {

// Brackets the victory animation after a level's last objective between two
// channels; what plays in between is the interface's business.
class VictoryAnimationController : public Component {
    SB_CLASS(VictoryAnimationController)
public:
    // Seconds of real time the victory animation lasts.
    float animationTime = 0;

    // Raises animationTriggeredEvent now and animationCompletedEvent
    // animationTime seconds of real time later. Each call runs its own wait.
    void PreLevelCompleted(const EventPayload& data);

private:
    Routine CompleteAfter(float seconds);

    Ref<GameEvent> animationTriggeredEvent;
    Ref<GameEvent> animationCompletedEvent;
};

} // namespace sb
