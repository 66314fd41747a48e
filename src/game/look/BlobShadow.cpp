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
    const Vec3 above = parent->position();
    const float k = ScaleAt(above.y - groundHeight);
    t.SetPosition(Vec3(above.x, groundHeight, above.z));
    t.SetRotation(Quat(1, 0, 0, 0));
    if (scaleWithParent) {
        t.SetLocalScale(Vec3(size.x * k, 1.0f, size.y * k));
        return;
    }
    // The local scale is divided by the parent's so the world footprint is the one asked for.
    const Vec3 ps = parent->lossyScale();
    auto safe = [](float v) { return std::abs(v) > 1e-6f ? v : 1.0f; };
    t.SetLocalScale(Vec3(size.x * k / safe(ps.x), 1.0f, size.y * k / safe(ps.z)));
}

} // namespace sb
