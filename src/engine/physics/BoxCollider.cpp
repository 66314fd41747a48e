#include "engine/physics/BoxCollider.h"

namespace sb {

SB_REGISTER(BoxCollider, Collider)
void BoxCollider::Bind(ClassBinder<BoxCollider>& b) { b.Field<&BoxCollider::center>("center").Field<&BoxCollider::size>("size"); }

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.halfExtents = size * 0.5f;
    return s;
}

} // namespace sb
