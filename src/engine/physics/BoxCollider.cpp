/*
 * Describes a box collider to the physics code and binds its fields by name.
 */
#include "engine/physics/BoxCollider.h"

namespace sb {

SB_REGISTER(BoxCollider, Collider)
void BoxCollider::Bind(ClassBinder<BoxCollider>& b) { b.Field<&BoxCollider::centerValue>("center").Field<&BoxCollider::sizeValue>("size"); }

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = centerValue;
    // A size of 1 gives half extents of 0.5.
    s.halfExtents = sizeValue * 0.5f;
    return s;
}

} // namespace sb
