#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

class Rigidbody;
namespace physics_detail {
struct ColliderRecord;
struct WorldState;
}

// A collider's shape in its object's space.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule, ConvexHull };
    Kind kind = Kind::Box;
    Vec3 center{0.0f};      // a local point: the transform moves and scales it
    Vec3 halfExtents{0.0f}; // box
    float radius = 0.0f;    // sphere, capsule
    float height = 0.0f;    // capsule: full length, caps included
    int axis = 1;           // capsule: 0 x, 1 y, 2 z
    const std::vector<Vec3>* points = nullptr; // convex hull
    uint64_t pointsRevision = 0;
    Vec3 scale{1.0f}; // convex hull: applied to the points

    // The sizes at the object's scale: a box scales per axis, a sphere's radius with the
    // largest axis, a capsule's radius with the larger of the two axes across it and its
    // height with its own axis; a hull's points per axis.
    ColliderShape Scaled(Vec3 lossyScale) const;
    // Capsule: half the distance between the cap centres.
    float HalfHeight() const;
};

// Base of the colliders. A collider belongs to the nearest rigid body on its object
// or above it (a compound that follows the colliders' local poses every physics
// step); without one it is static and follows its transform. Field changes take
// effect at the next physics step or query.
class Collider : public Component {
    SB_CLASS(Collider)
public:
    ~Collider() override;

    // A trigger volume reports what enters, stays in and leaves it without stopping it.
    bool isTrigger() const { return trigger; }
    void SetTrigger(bool value) {
        trigger = value;
        FieldsChanged();
    }

    // The body this collider moves with; null when static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape; empty (all zero) while disabled or inactive.
    Bounds bounds() const;
    // The shape as authored, before the object's scale.
    virtual ColliderShape Shape() const = 0;

    // True from its enabling on (it enters Bullet's world at the next step or read).
    bool IsSimulated() const { return record != nullptr || entering != nullptr; }

    void OnFieldsWritten() override { FieldsChanged(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLayerChanged() override { FieldsChanged(); }
    // Every setter calls this: the physics step re-reads only the colliders it names.
    void FieldsChanged();

private:
    bool trigger = false;
    friend class PhysicsWorld;
    friend struct physics_detail::WorldState;
    physics_detail::ColliderRecord* record = nullptr;
    physics_detail::WorldState* entering = nullptr; // enabled, not yet in that world

public:
    bool Recyclable() const override { return !record && !entering; }
};

} // namespace sb
