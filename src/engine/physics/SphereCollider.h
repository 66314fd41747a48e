#pragma once
#include "engine/physics/Collider.h"

namespace sb {

// A sphere around `center`; the radius scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
    SB_CLASS(SphereCollider)
public:
    Vec3 center{0.0f};
    float radius = 0.5f;

    ColliderShape Shape() const override;
};

} // namespace sb
