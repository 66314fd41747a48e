/*
 * Describes a capsule collider to the physics code and binds its fields with their allowed ranges.
 */
#include "engine/physics/CapsuleCollider.h"

#include <limits>

namespace sb {

SB_REGISTER(CapsuleCollider, Collider)
void CapsuleCollider::Bind(ClassBinder<CapsuleCollider>& b) {
    b.Field<&CapsuleCollider::centerValue>("center")
        .Field<&CapsuleCollider::radiusValue>("radius")
        .Range(0, std::numeric_limits<float>::max())
        .Field<&CapsuleCollider::heightValue>("height")
        .Range(0, std::numeric_limits<float>::max())
        .Field<&CapsuleCollider::directionValue>("direction", "0: x, 1: y, 2: z")
        .Range(0, 2);
}

// Values go out as stored, since the setters do not limit them; ColliderShape::Scaled clamps the
// axis and negative sizes.
ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = centerValue;
    s.radius = radiusValue;
    s.height = heightValue;
    s.axis = directionValue;
    return s;
}

} // namespace sb
