#pragma once
#include "engine/physics/Collider.h"

namespace sb {

// A capsule around `center` along one local axis. `height` is the full length, caps
// included (a height below 2·radius gives a sphere); the radius scales with the larger
// of the two other axes of the object's scale.
class CapsuleCollider final : public Collider {
    SB_CLASS(CapsuleCollider)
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
    float height() const { return heightValue; }
    void SetHeight(float value) {
        heightValue = value;
        FieldsChanged();
    }
    int direction() const { return directionValue; } // 0 x, 1 y, 2 z
    void SetDirection(int value) {
        directionValue = value;
        FieldsChanged();
    }

    ColliderShape Shape() const override;

private:
    Vec3 centerValue{0.0f};
    float radiusValue = 0.5f;
    float heightValue = 2.0f;
    int directionValue = 1;
};

} // namespace sb
