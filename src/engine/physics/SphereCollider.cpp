/*
 * Exposes a sphere's center and radius to field binding, with a range from zero up for the radius,
 * and copies both unscaled into a ColliderShape on request.
 */
#include "engine/physics/SphereCollider.h"

#include <limits>

namespace sb {

SB_REGISTER(SphereCollider, Collider)
void SphereCollider::Bind(ClassBinder<SphereCollider>& b) {
    b.Field<&SphereCollider::centerValue>("center")
        .Field<&SphereCollider::radiusValue>("radius")
        .Range(0, std::numeric_limits<float>::max());
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = centerValue;
    s.radius = radiusValue;
    return s;
}

} // namespace sb
