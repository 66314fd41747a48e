#pragma once
#include <cstdint>

namespace sb {

// Category tag authored on each channel; the game never reads it.
enum class GameEventType : int32_t {
    GameState = 0,
    LevelState = 1,
    Test = 2,
    VictoryAnimation = 3,
    InputControl = 4,
    DangerState = 5,
};

} // namespace sb
