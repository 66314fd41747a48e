#pragma once
#include <cstdint>

#include "engine/reflect/EnumInfo.h"

namespace sb {

// What a move does when it ends: play once and stop (None), restart from its
// beginning (Loop), or run back and forth without end (PingPong).
enum class TweenLoopMode : int32_t {
    None = 0,
    Loop = 1,
    PingPong = 2,
};
const EnumInfo& EnumInfoOf(TweenLoopMode);

} // namespace sb
