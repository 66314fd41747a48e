#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace sb {

// The convex hull of a list of points in the object's space (the blade's outline, say).
// The surface follows the points to within 0.04 units: the hull is shrunk by the
// physics engine's collision margin where it is thick enough and the margin laid
// back around it, so corners come out slightly rounded.
class MeshCollider final : public Collider {
    SB_CLASS(MeshCollider)
public:
    std::vector<Vec3> points;

    // Replaces the points; direct edits of `points` after the collider is enabled are
    // picked up only through this call.
    void SetPoints(std::vector<Vec3> newPoints);

    ColliderShape Shape() const override;

private:
    uint64_t revision = 1;
};

} // namespace sb
