#pragma once
#include <array>

#include "engine/core/Math.h"

namespace sb {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};      // from the other collider towards this one
    float separation = 0.0f; // negative while penetrating
};

// What OnCollisionEnter and OnCollisionStay hear: the other side of a contact. Valid only
// during the call.
struct Collision {
    Collider* thisCollider = nullptr; // the receiver's collider in the contact
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // the other collider's body; null when static
    Vec3 relativeVelocity{0.0f};      // the other side's velocity minus this side's, entering the step
    int contactCount = 0;
    std::array<ContactPoint, 4> contacts{};

    // The other body's object, else the other collider's.
    GameObject& gameObject() const;
    Transform& transform() const;
};

} // namespace sb
