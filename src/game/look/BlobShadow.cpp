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

bool BlobShadow::SameAsLastPlacement() const {
    if (linkCount < 0 || groundHeight != keptGroundHeight || fadeHeight != keptFadeHeight || minScale != keptMinScale ||
        size != keptSize || scaleWithParent != keptScaleWithParent)
        return false;
    const Transform& t = transform();
    if (t.localPosition() != placed.position || t.localRotation() != placed.rotation || t.localScale() != placed.scale) return false;
    int i = 0;
    for (const Transform* p = t.parent(); p; p = p->parent(), ++i) {
        if (i == linkCount) return false;
        const Link& l = links[i];
        if (l.transform != p || l.position != p->localPosition() || l.rotation != p->localRotation() || l.scale != p->localScale()) return false;
    }
    return i == linkCount;
}

void BlobShadow::KeepPlacement() {
    const Transform& t = transform();
    linkCount = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        if (linkCount == kKeptLinks) {
            linkCount = -1;
            return;
        }
        links[linkCount++] = Link{p, p->localPosition(), p->localScale(), p->localRotation()};
    }
    placed = Link{&t, t.localPosition(), t.localScale(), t.localRotation()};
    keptGroundHeight = groundHeight;
    keptFadeHeight = fadeHeight;
    keptMinScale = minScale;
    keptSize = size;
    keptScaleWithParent = scaleWithParent;
}

void BlobShadow::LateUpdate() {
    Transform& t = transform();
    const Transform* parent = t.parent();
    if (!parent || SameAsLastPlacement()) return;
    const Vec3 above = parent->position();
    const float k = ScaleAt(above.y - groundHeight);
    t.SetPosition(Vec3(above.x, groundHeight, above.z));
    t.SetRotation(Quat(1, 0, 0, 0));
    if (scaleWithParent) {
        t.SetLocalScale(Vec3(size.x * k, 1.0f, size.y * k));
    } else {
        // The local scale is divided by the parent's so the world footprint is the one asked for.
        const Vec3 ps = parent->lossyScale();
        auto safe = [](float v) { return std::abs(v) > 1e-6f ? v : 1.0f; };
        t.SetLocalScale(Vec3(size.x * k / safe(ps.x), 1.0f, size.y * k / safe(ps.z)));
    }
    KeepPlacement();
}

} // namespace sb
