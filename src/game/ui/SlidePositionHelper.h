#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/TypeOps.h"
#include "game/ui/Limits.h"

namespace sb {

class RectTransform;
struct EnumInfo;

// The screen side an element slides in from.
enum class SlideOptions : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };
const EnumInfo& EnumInfoOf(SlideOptions);

// Where a slide starts: slideOffset canvas units off the element's resting place, towards slideFrom.
struct SlidePositionHelper {
    SlideOptions slideFrom = SlideOptions::Left;
    float slideOffset = 550; // canvas units

    // The side's direction times slideOffset; (0, 0, 0) for a value that names no side.
    Vec3 GetPositionBasedOnSide() const;
    // from: the element's anchored position now plus the side's offset; to: that position.
    Vec3Limits GetLimitsBasedOnSide(const RectTransform& rect) const;

    static const std::vector<FieldInfo>& Fields();
};

} // namespace sb
