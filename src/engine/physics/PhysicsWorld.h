#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Math.h"

class btDiscreteDynamicsWorld;

namespace sb {

class Collider;
class Rigidbody;
namespace physics_detail {
struct WorldState;
}

// The physics engine (Bullet3) behind the frame's PhysicsSystem. Create one and hand it
// to the engine (`engine.physics = &physicsWorld`); it becomes Current(), and
// rigid bodies and colliders enter it when they are enabled (those already enabled
// enter when it is created) and leave it when disabled or destroyed.
//
// Each Step: transforms, field and layer changes go to the physics engine; forces,
// gravity and drag change the velocities; one Bullet step of dt; dynamic bodies are
// written back to their transforms; the contacts and trigger overlaps of the step are
// compared with the last step's. DispatchNotifications then calls OnCollisionEnter / Stay
// and OnTriggerEnter / Stay / Exit on the components of each collider's object and of its
// body's object. A collider deactivated, disabled or destroyed inside a volume just
// drops out: no exit and no later call for it.
class PhysicsWorld final : public PhysicsSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The newest physics world still alive; null without one.
    static PhysicsWorld* Current();

    // One physics step of dt seconds (the fixed step).
    void Step(float dt) override;
    void DispatchNotifications() override;

    // Pushes transform and field changes to the physics engine without stepping.
    void SyncTransforms();
    int OverlapCapsule(Vec3 point0, Vec3 point1, float radius, uint32_t layerMask, bool hitTriggers,
                       std::vector<Collider*>& results);

    int BodyCount() const;
    int ColliderCount() const;
    // Touching manifolds the last step counted (contacts and trigger overlaps), before
    // they were merged by collider pair: for benchmarks that compare it with bare Bullet.
    int ContactRecordCount() const;
    // The Bullet world itself, for benchmarks that step it bare.
    btDiscreteDynamicsWorld& BulletWorld();

private:
    friend class Collider;
    friend class Rigidbody;
    std::unique_ptr<physics_detail::WorldState> state;
};

} // namespace sb
