#pragma once
#include <cstdint>

#include "engine/reflect/EnumInfo.h"

namespace sb {

// A turning direction about one axis. Kept for authored data; nothing reads it yet.
enum class RotationType : int32_t {
    ClockwiseX = 0,
    ClockwiseY = 1,
    ClockwiseZ = 2,
    AntiClockwiseX = 3,
    AntiClockwiseY = 4,
    AntiClockwiseZ = 5,
};
const EnumInfo& EnumInfoOf(RotationType);

} // namespace sb
