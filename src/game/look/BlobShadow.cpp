#include "game/look/BlobShadow.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace sb {

SB_REGISTER(BlobShadow, Component)
void BlobShadow::Bind(ClassBinder<BlobShadow>& b) {
    b.Field<&BlobShadow::groundHeight>("groundHeight")
        .Field<&BlobShadow::size>("size", "Footprint (x, z) at height 0")
        .Field<&BlobShadow::fadeHeight>("fadeHeight")
        .Range(0.01f, 1000)
        .Field<&BlobShadow::minScale>("minScale")
        .Range(0, 1)
        .Field<&BlobShadow::scaleWithParent>("scaleWithParent", "Size in the parent's units");
}

float BlobShadow::ScaleAt(float height) const {
    const float fade = fadeHeight > 0 ? 1 - std::max(height, 0.0f) / fadeHeight : 1.0f;
    return std::clamp(fade, minScale, 1.0f);
}

void BlobShadow::LateUpdate() {
    Transform& t = transform();
    const Transform* parent = t.parent();
    if (!parent) return;
    // The parent's pose in one walk up its chain, and the shadow's local values worked
    // out from it (world setters would each walk the chain again).
    Vec3 above, ps;
    Quat turn;
    parent->WorldPose(above, turn, ps);
    const float k = ScaleAt(above.y - groundHeight);
    auto safe = [](float v) { return std::abs(v) > 1e-6f ? v : 1.0f; };
    auto unscaled = [](Vec3 v, Vec3 s) { return Vec3(s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0); };
    const Quat unturn = glm::inverse(turn);
    t.SetLocalPosition(unscaled(unturn * Vec3(0, groundHeight - above.y, 0), ps));
    t.SetLocalRotation(glm::normalize(unturn));
    if (scaleWithParent) {
        t.SetLocalScale(Vec3(size.x * k, 1.0f, size.y * k));
        return;
    }
    // The local scale is divided by the parent's so the world footprint is the one asked for.
    t.SetLocalScale(Vec3(size.x * k / safe(ps.x), 1.0f, size.y * k / safe(ps.z)));
}

} // namespace sb
