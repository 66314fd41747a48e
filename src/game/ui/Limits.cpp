/*
 * Describes the from and to fields of each limits type, so that the reflection code can reach them
 * by name. Each list is built on the first call and kept for the life of the program, so the
 * returned reference stays valid.
 */
#include "game/ui/Limits.h"

namespace sb {

const std::vector<FieldInfo>& FloatLimit::Fields() {
    static const std::vector<FieldInfo> fields =
        StructFields<FloatLimit>().Field<&FloatLimit::from>("from").Field<&FloatLimit::to>("to").fields;
    return fields;
}

const std::vector<FieldInfo>& Vec3Limits::Fields() {
    static const std::vector<FieldInfo> fields =
        StructFields<Vec3Limits>().Field<&Vec3Limits::from>("from").Field<&Vec3Limits::to>("to").fields;
    return fields;
}

const std::vector<FieldInfo>& QuaternionLimits::Fields() {
    static const std::vector<FieldInfo> fields = StructFields<QuaternionLimits>()
                                                     .Field<&QuaternionLimits::from>("from", "Euler angles, degrees")
                                                     .Field<&QuaternionLimits::to>("to", "Euler angles, degrees")
                                                     .fields;
    return fields;
}

} // namespace sb
