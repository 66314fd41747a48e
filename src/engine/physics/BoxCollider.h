#pragma once
#include "engine/physics/Collider.h"

namespace sb {

// A box of `size` around `center`, in the object's space.
class BoxCollider final : public Collider {
    SB_CLASS(BoxCollider)
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};

    ColliderShape Shape() const override;
};

} // namespace sb
