/*
 * Describes the members of PositionOffsetRange to the reflection layer as a list of names and
 * member pointers. The list is built on the first call to Fields and the same list is handed out
 * afterwards. It runs through position, then rotation, then scale, each in x, y, z order.
 */
#include "game/generation/PositionOffsetRange.h"

namespace sb {

// The result is a reference to one shared list that is const, so callers can read it without
// copying but cannot add entries of their own.
const std::vector<FieldInfo>& PositionOffsetRange::Fields() {
    using R = PositionOffsetRange;
    // Each name is paired by hand with its member pointer. All the members are floats, so a
    // swapped pair would still compile and would bind a value to the wrong axis or range. A member
    // missing from this chain is absent from the returned list.
    static const std::vector<FieldInfo> fields = StructFields<R>()
                                                     .Field<&R::maxXAxisOffset>("maxXAxisOffset")
                                                     .Field<&R::maxYAxisOffset>("maxYAxisOffset")
                                                     .Field<&R::maxZAxisOffset>("maxZAxisOffset")
                                                     .Field<&R::fixedXAxisOffset>("fixedXAxisOffset")
                                                     .Field<&R::fixedYAxisOffset>("fixedYAxisOffset")
                                                     .Field<&R::fixedZAxisOffset>("fixedZAxisOffset")
                                                     .Field<&R::maxXRotationOffset>("maxXRotationOffset")
                                                     .Field<&R::maxYRotationOffset>("maxYRotationOffset")
                                                     .Field<&R::maxZRotationOffset>("maxZRotationOffset")
                                                     .Field<&R::fixedXRotationOffset>("fixedXRotationOffset")
                                                     .Field<&R::fixedYRotationOffset>("fixedYRotationOffset")
                                                     .Field<&R::fixedZRotationOffset>("fixedZRotationOffset")
                                                     .Field<&R::maxXScaleOffset>("maxXScaleOffset")
                                                     .Field<&R::maxYScaleOffset>("maxYScaleOffset")
                                                     .Field<&R::maxZScaleOffset>("maxZScaleOffset")
                                                     .Field<&R::minXScaleOffset>("minXScaleOffset")
                                                     .Field<&R::minYScaleOffset>("minYScaleOffset")
                                                     .Field<&R::minZScaleOffset>("minZScaleOffset")
                                                     .Field<&R::fixedXScaleOffset>("fixedXScaleOffset")
                                                     .Field<&R::fixedYScaleOffset>("fixedYScaleOffset")
                                                     .Field<&R::fixedZScaleOffset>("fixedZScaleOffset")
                                                     .fields;
    return fields;
}

} // namespace sb
