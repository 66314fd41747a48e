#pragma once
#include <vector>

#include "engine/reflect/TypeOps.h"

namespace sb {

// Random and fixed offsets of a placed copy's position, rotation and scale.
// A value record: copied into each use, never shared. World units and degrees.
struct PositionOffsetRange {
    // Half-widths of a symmetric random position offset per axis.
    float maxXAxisOffset = 0, maxYAxisOffset = 0, maxZAxisOffset = 0;
    // Constant position offset per axis.
    float fixedXAxisOffset = 0, fixedYAxisOffset = 0, fixedZAxisOffset = 0;
    // Half-widths of a symmetric random Euler-angle offset, degrees.
    float maxXRotationOffset = 0, maxYRotationOffset = 0, maxZRotationOffset = 0;
    // Constant Euler-angle offset, degrees.
    float fixedXRotationOffset = 0, fixedYRotationOffset = 0, fixedZRotationOffset = 0;
    // Half-widths of a symmetric random scale factor (a draw of exactly 0 counts as 1).
    float maxXScaleOffset = 0, maxYScaleOffset = 0, maxZScaleOffset = 0;
    // Lower bound of the random scale factor.
    float minXScaleOffset = 0, minYScaleOffset = 0, minZScaleOffset = 0;
    // Constant scale factor; 0 means 1.
    float fixedXScaleOffset = 0, fixedYScaleOffset = 0, fixedZScaleOffset = 0;

    static const std::vector<FieldInfo>& Fields();
};

} // namespace sb
