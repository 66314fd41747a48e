/*
 * Describes a plain settings record field by field for the reflection code; the record is no
 * component, so it is not registered and hands its table out through a static function.
 */
#include "game/generation/TweeningVariables.h"

namespace sb {

const std::vector<FieldInfo>& TweeningVariables::Fields() {
    using T = TweeningVariables;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Range limits the field named just before it, here delay alone.
    static const std::vector<FieldInfo> fields =
        StructFields<T>()
            .Field<&T::fromPosition>("fromPosition", "Carried by the record; not read")
            .Field<&T::toPosition>("toPosition", "End of the move, relative to the placed copy")
            .Field<&T::duration>("duration", "Seconds per move; 0 or less never runs")
            .Field<&T::delay>("delay", "Seconds before the move begins")
            .Range(0, 3600)
            .Field<&T::m_easeCurves>("m_easeCurves", "The 13 ease curves in EaseType order")
            .Field<&T::easeType>("easeType", "Which curve shapes the move")
            .Field<&T::loopType>("loopType", "None, Loop or PingPong")
            .Field<&T::useCustomTweenMove>("useCustomTweenMove", "Copy the move settings onto the copy's TweenMove")
            .Field<&T::rotationSpeed>("rotationSpeed", "Degrees per second for TweenRotate")
            .Field<&T::axis>("axis", "Rotation axis weights for TweenRotate")
            .Field<&T::useCustomTweenRotate>("useCustomTweenRotate", "Copy the rotation settings onto the copy's TweenRotate")
            .fields;
    return fields;
}

} // namespace sb
