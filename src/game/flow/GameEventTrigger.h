#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "game/flow/EventData.h"

namespace sb {

// Binds the scene's channels on creation. Its execution order runs its
// creation hook before every other component's at a scene load.
class GameEventTrigger : public Component {
    SB_CLASS(GameEventTrigger)
public:
    static constexpr int kExecutionOrder = -1000;
    std::vector<EventData> events;

protected:
    void Awake() override;
};

} // namespace sb
