#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

namespace physics_detail {
struct BodyRecord;
struct WorldState;
}

// How AddForce and AddTorque read their vector; dt is the fixed step.
enum class ForceMode : int32_t {
    Force = 0,          // Δv = F·dt/m
    Impulse = 1,        // Δv = F/m
    VelocityChange = 2, // Δv = F
    Acceleration = 5,   // Δv = F·dt
};

// Axes a body may not move along or turn about (world axes). Flags combine.
enum class RigidbodyConstraints : int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
struct EnumInfo;
const EnumInfo& EnumInfoOf(RigidbodyConstraints);
const EnumInfo& EnumInfoOf(ForceMode);

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

// A body the physics engine moves. Colliders on its object and on child objects
// (down to the next rigid body) make up its shape. Each physics step:
//   v ← (v + g·dt + Δv of the added forces) · max(0, 1 − drag·dt), the same for the
//   angular velocity with angularDrag; frozen axes keep a zero velocity.
// Field changes take effect at the next physics step.
class Rigidbody final : public Component {
    SB_CLASS(Rigidbody)
public:
    ~Rigidbody() override;

    float mass = 1.0f; // kilograms, above 0
    float drag = 0.0f; // per second; 1/dt or more stops the body in one step
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Follows its transform and pushes dynamic bodies; turning it off releases the
    // body at rest where it stands.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    // Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    // The centre of mass is the object's origin.
    Vec3 worldCenterOfMass() const;

    // Accumulated and applied at the next physics step; ignored while kinematic.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // The push of an explosion at `position`: p is the point of this body's colliders
    // nearest to it (the centre of mass when the explosion is inside one, or there are
    // none). Nothing when radius > 0 and |p − position| > radius; otherwise
    // force · (1 − |p − position| / radius) (the full force when radius is 0) along
    // p − position, applied at p. No upward bias.
    void AddExplosionForce(float explosionForce, Vec3 position, float explosionRadius, ForceMode mode = ForceMode::Force);

    // In a physics world now (active, enabled and a world exists).
    // True from its enabling on (it enters Bullet's world at the next step or read).
    bool IsSimulated() const { return record != nullptr || entering != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldState;
    struct Pending {
        Vec3 force{0.0f};          // Force mode
        Vec3 acceleration{0.0f};   // Acceleration mode
        Vec3 impulse{0.0f};        // Impulse mode
        Vec3 velocityChange{0.0f}; // VelocityChange mode
        void Add(Vec3 v, ForceMode mode);
        void Clear() { *this = Pending{}; }
    };
    Pending linear, angular;
    // Kept while the body is not simulated.
    Vec3 heldVelocity{0.0f};
    Vec3 heldAngularVelocity{0.0f};
    physics_detail::BodyRecord* record = nullptr;
    physics_detail::WorldState* entering = nullptr; // enabled, not yet in that world
    // Brings an enabled body into its world before its state is read or written.
    void Enter() const;

public:
    bool Recyclable() const override { return !record && !entering; }
};

} // namespace sb
