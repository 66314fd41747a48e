#pragma once
#include <cstdint>

#include "engine/reflect/EnumInfo.h"

namespace sb {

// Which ease curve shapes a move. Every ease-curve list holds the 13 curves in
// this order, so the value is the index.
enum class EaseType : int32_t {
    EaseBounce = 0,
    EaseIn = 1,
    EaseInBack = 2,
    EaseInOut = 3,
    EaseInOutBack = 4,
    EaseInOutStrong = 5,
    EaseInStrong = 6,
    EaseLinear = 7,
    EaseOut = 8,
    EaseOutBack = 9,
    EaseOutStrong = 10,
    EaseSpring = 11,
    EaseWobble = 12,
};
inline constexpr int kEaseTypeCount = 13;
const EnumInfo& EnumInfoOf(EaseType);

} // namespace sb
