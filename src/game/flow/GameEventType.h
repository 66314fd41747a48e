#pragma once
#include <cstdint>

namespace sb {

struct EnumInfo;

// Category tag authored on each channel; the game never reads it.
enum class GameEventType : int32_t {
    GameState = 0,
    LevelState = 1,
    Test = 2,
    VictoryAnimation = 3,
    InputControl = 4,
    DangerState = 5,
};

// Content names the values ("LevelState").
const EnumInfo& EnumInfoOf(GameEventType);

} // namespace sb
