#pragma once
#include "engine/physics/Collider.h"

namespace sb {

// A box of `size` around `center`, in the object's space.
class BoxCollider final : public Collider {
    SB_CLASS(BoxCollider)
public:
    const Vec3& center() const { return centerValue; }
    void SetCenter(Vec3 value) {
        centerValue = value;
        FieldsChanged();
    }
    const Vec3& size() const { return sizeValue; }
    void SetSize(Vec3 value) {
        sizeValue = value;
        FieldsChanged();
    }

    ColliderShape Shape() const override;

private:
    Vec3 centerValue{0.0f};
    Vec3 sizeValue{1.0f};
};

} // namespace sb
