/*
 * Supplies the table that pairs each RotationType value with its text name, built once and then
 * shared by later calls.
 */
#include "game/generation/RotationType.h"

namespace sb {

// The unnamed parameter only selects the overload by enum type; its value is ignored.
const EnumInfo& EnumInfoOf(RotationType) {
    static const EnumInfo info = MakeEnumInfo<RotationType>(
        "RotationType", {{"ClockwiseX", RotationType::ClockwiseX},
                         {"ClockwiseY", RotationType::ClockwiseY},
                         {"ClockwiseZ", RotationType::ClockwiseZ},
                         {"AntiClockwiseX", RotationType::AntiClockwiseX},
                         {"AntiClockwiseY", RotationType::AntiClockwiseY},
                         {"AntiClockwiseZ", RotationType::AntiClockwiseZ}});
    return info;
}

} // namespace sb
