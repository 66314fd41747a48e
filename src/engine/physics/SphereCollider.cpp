#include "engine/physics/SphereCollider.h"

#include <limits>

namespace sb {

SB_REGISTER(SphereCollider, Collider)
void SphereCollider::Bind(ClassBinder<SphereCollider>& b) {
    b.Field<&SphereCollider::center>("center")
        .Field<&SphereCollider::radius>("radius")
        .Range(0, std::numeric_limits<float>::max());
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

} // namespace sb
