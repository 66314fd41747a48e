/*
 * Holds a convex hull's points and hands them out by pointer with a revision number.
 */
#include "engine/physics/MeshCollider.h"

namespace sb {

SB_REGISTER(MeshCollider, Collider)
void MeshCollider::Bind(ClassBinder<MeshCollider>& b) {
    b.Field<&MeshCollider::points>("points", "convex hull points in the object's space");
}

void MeshCollider::SetPoints(std::vector<Vec3> newPoints) {
    points = std::move(newPoints);
    ++revision;
    FieldsChanged();
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::ConvexHull;
    // Borrowed, not copied: the shape must not outlive this collider, and SetPoints changes what
    // it sees.
    s.points = &points;
    s.pointsRevision = revision;
    return s;
}

} // namespace sb
