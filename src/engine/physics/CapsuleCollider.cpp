#include "engine/physics/CapsuleCollider.h"

#include <limits>

namespace sb {

SB_REGISTER(CapsuleCollider, Collider)
void CapsuleCollider::Bind(ClassBinder<CapsuleCollider>& b) {
    b.Field<&CapsuleCollider::center>("center")
        .Field<&CapsuleCollider::radius>("radius")
        .Range(0, std::numeric_limits<float>::max())
        .Field<&CapsuleCollider::height>("height")
        .Range(0, std::numeric_limits<float>::max())
        .Field<&CapsuleCollider::direction>("direction", "0: x, 1: y, 2: z")
        .Range(0, 2);
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.axis = direction;
    return s;
}

} // namespace sb
