#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "game/flow/EventData.h"

namespace sb {

// Binds the scene's channels on creation, walking `events` in order, so a later
// entry for the same channel wins. Its execution order puts its creation hook
// before every other component's at a scene load (World::EndBuild sorts the
// creation hooks by it), so channels are bound before anyone raises them. A
// trigger on an object that is inactive at load binds when it first activates.
class GameEventTrigger : public Component {
    SB_CLASS(GameEventTrigger)
public:
    // Lower than every other component's execution order: keep theirs above it.
    static constexpr int kExecutionOrder = -1000;
    std::vector<EventData> events;

protected:
    void Awake() override;
};

} // namespace sb
