// Bullet shapes built from collider shapes, and nearest points on a body's parts.
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace sb::physics_detail {

namespace {
// Bullet's default collision margin.
constexpr btScalar kMargin = 0.04f;
} // namespace

CapsuleShape::CapsuleShape(int axis) {
    m_upAxis = std::clamp(axis, 0, 2);
    Set(0.5f, 0.5f);
}

void CapsuleShape::Set(btScalar radius, btScalar halfHeight) {
    btVector3 d(radius, radius, radius);
    d[m_upAxis] = halfHeight;
    m_implicitShapeDimensions = d;
    m_collisionMargin = radius; // a capsule is a segment with its radius as margin
}

void BoxShape::Set(const btVector3& halfExtents) {
    btVector3 h = halfExtents.absolute();
    // Bullet's safe margin: at most a tenth of the smallest half extent, kept inside the box.
    btScalar margin = std::min(kMargin, 0.1f * h[h.minAxis()]);
    m_collisionMargin = margin;
    m_implicitShapeDimensions = h - btVector3(margin, margin, margin);
}

std::unique_ptr<btCollisionShape> WorldState::BuildShape(const ColliderShape& s, const GameObject& owner) {
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        auto box = std::make_unique<BoxShape>();
        box->Set(ToBt(s.halfExtents));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Kind::Capsule: {
        auto capsule = std::make_unique<CapsuleShape>(s.axis);
        capsule->Set(s.radius, s.HalfHeight());
        return capsule;
    }
    case ColliderShape::Kind::ConvexHull:
        break;
    }
    if (!s.points || s.points->empty()) {
        Log::Error("MeshCollider on \"" + owner.name + "\" has no points: it touches nothing");
        return nullptr;
    }
    // Kept from one hull to the next: a blade's hull is built again whenever its collider
    // comes back on, in the middle of play.
    static std::vector<float> coords;
    coords.clear();
    coords.reserve(s.points->size() * 3);
    for (const Vec3& p : *s.points) {
        Vec3 q = p * s.scale;
        coords.insert(coords.end(), {q.x, q.y, q.z});
    }
    // Shrink the hull by the margin that Bullet lays around it, so the surface stays on
    // the points (where the hull is too thin for that, it ends up to 0.04 outside them).
    btConvexHullComputer hull;
    const int count = static_cast<int>(s.points->size());
    btScalar shrunk = hull.compute(coords.data(), 3 * static_cast<int>(sizeof(float)), count, kMargin, 0.5f);
    if (shrunk < 0 || hull.vertices.size() == 0) hull.compute(coords.data(), 3 * static_cast<int>(sizeof(float)), count, 0, 0);
    auto shape = std::make_unique<btConvexHullShape>();
    for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
    shape->recalcLocalAabb();
    shape->optimizeConvexHull();
    shape->initializePolyhedralFeatures();
    shape->setMargin(kMargin);
    return shape;
}

bool WorldState::UpdateShapeInPlace(btCollisionShape& shape, const ColliderShape& from, const ColliderShape& to) {
    if (from.kind != to.kind) return false;
    switch (to.kind) {
    case ColliderShape::Kind::Box:
        static_cast<BoxShape&>(shape).Set(ToBt(to.halfExtents));
        return true;
    case ColliderShape::Kind::Sphere:
        static_cast<btSphereShape&>(shape).setUnscaledRadius(to.radius);
        return true;
    case ColliderShape::Kind::Capsule:
        if (from.axis != to.axis) return false;
        static_cast<CapsuleShape&>(shape).Set(to.radius, to.HalfHeight());
        return true;
    case ColliderShape::Kind::ConvexHull:
        return from.points == to.points && from.pointsRevision == to.pointsRevision && from.scale == to.scale;
    }
    return false;
}

bool WorldState::NearestPointOnBody(const BodyRecord& b, const btVector3& p, btVector3& nearest) const {
    const btTransform& bodyPose = b.body->getWorldTransform();
    btSphereShape point(0);
    btTransform at(btQuaternion::getIdentity(), p);
    btScalar best = std::numeric_limits<btScalar>::max();
    bool found = false, inside = false;
    auto part = [&](const btCollisionShape* shape, const btTransform& pose) {
        btVoronoiSimplexSolver simplex;
        btGjkPairDetector gjk(&point, static_cast<const btConvexShape*>(shape), &simplex, nullptr);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = at;
        input.m_transformB = pose;
        btPointCollector out;
        gjk.getClosestPoints(input, out, nullptr);
        // No result without a penetration solver means the point is inside.
        if (!out.m_hasResult || out.m_distance <= 0) inside = true;
        else if (out.m_distance < best) {
            best = out.m_distance;
            nearest = out.m_pointInWorld;
            found = true;
        }
    };
    const btCollisionShape* shape = b.body->getCollisionShape();
    if (!shape->isCompound()) part(shape, bodyPose);
    else
        for (int i = 0; i < b.compound->getNumChildShapes() && !inside; ++i)
            part(b.compound->getChildShape(i), bodyPose * b.compound->getChildTransform(i));
    return found && !inside;
}

} // namespace sb::physics_detail
