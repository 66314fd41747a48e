#pragma once
#include "engine/physics/Collider.h"

namespace sb {

// A sphere around `center`; the radius scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
    SB_CLASS(SphereCollider)
public:
    const Vec3& center() const { return centerValue; }
    void SetCenter(Vec3 value) {
        centerValue = value;
        FieldsChanged();
    }
    float radius() const { return radiusValue; }
    void SetRadius(float value) {
        radiusValue = value;
        FieldsChanged();
    }

    ColliderShape Shape() const override;

private:
    Vec3 centerValue{0.0f};
    float radiusValue = 0.5f;
};

} // namespace sb
