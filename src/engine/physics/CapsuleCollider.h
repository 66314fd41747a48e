#pragma once
#include "engine/physics/Collider.h"

namespace sb {

// A capsule around `center` along one local axis. `height` is the full length, caps
// included (a height below 2·radius gives a sphere); the radius scales with the larger
// of the two other axes of the object's scale.
class CapsuleCollider final : public Collider {
    SB_CLASS(CapsuleCollider)
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // 0 x, 1 y, 2 z

    ColliderShape Shape() const override;
};

} // namespace sb
