#include "game/look/BlobShadow.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace sb {

namespace {
// The main camera's eye and view direction, read once a frame for all the shadows.
struct View {
    int64_t frame = -1;
    bool valid = false;
    Vec3 eye{0.0f}, forward{0.0f};
};
const View& CurrentView() {
    static View view;
    if (view.frame == Time::frameCount) return view;
    view.frame = Time::frameCount;
    const Camera* camera = Camera::main();
    view.valid = camera != nullptr;
    if (camera) {
        view.eye = camera->transform().position();
        view.forward = camera->transform().forward();
    }
    return view;
}
// Beyond the footprint: more than the camera moves in a frame, so nothing left behind
// can show before it is placed again.
constexpr float kBehindMargin = 10;
// A shadow left behind is placed anyway every this many frames.
constexpr int64_t kRecheckFrames = 16;
} // namespace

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

bool BlobShadow::ChangedSince(const Transform* from, uint64_t stamp) {
    for (const Transform* c = from; c; c = c->parent())
        if (c->changeStamp() > stamp) return true;
    return false;
}

void BlobShadow::LateUpdate() {
    Transform& t = transform();
    const Transform* parent = t.parent();
    if (!parent) return;
    const Transform* grand = parent->parent();
    const bool same = placed && CurrentSettings() == placedWith && t.changeStamp() <= placedStamp;
    // A new object where the kept one was has a newer stamp than any kept.
    const bool grandChanged = !placed || grand != grandOf || ChangedSince(grand, placedStamp);
    if (same && !grandChanged && parent->changeStamp() <= placedStamp) return; // nothing it reads has changed
    // Everything the camera sees lies in front of the plane through its eye.
    if (placed && (Time::frameCount + static_cast<int64_t>(InstanceId())) % kRecheckFrames != 0) {
        const View& view = CurrentView();
        if (view.valid && glm::dot(placedAt - view.eye, view.forward) < -(placedReach + kBehindMargin)) return;
    }
    // The parent's pose as Transform::WorldPose works it out, the same steps on the same
    // numbers, with its parent's pose kept while nothing above the parent changed (most
    // moving obstacles slide or turn under a chain standing still).
    if (grandChanged && grand) grand->WorldPose(grandPose.position, grandPose.rotation, grandPose.scale);
    grandOf = grand;
    Pose pose;
    if (grand) {
        pose.position = grandPose.position + grandPose.rotation * (grandPose.scale * parent->localPosition());
        pose.rotation = grandPose.rotation * parent->localRotation();
        pose.scale = grandPose.scale * parent->localScale();
    } else {
        pose = Pose{parent->localPosition(), parent->localRotation(), parent->localScale()};
    }
    const Vec3& above = pose.position;
    const Quat& turn = pose.rotation;
    const Vec3& ps = pose.scale;
    // The local values below read the parent's height, turn and scale, not where it is
    // across the ground: a parent sliding over it leaves them as they are.
    const Reading reading{above.y, turn, ps};
    placedAt = Vec3(above.x, groundHeight, above.z);
    placed = true;
    if (same && !t.IsWatched() && std::memcmp(&reading, &placedFrom, sizeof reading) == 0) {
        placedStamp = Transform::LatestStamp();
        return;
    }
    const float k = ScaleAt(above.y - groundHeight);
    auto safe = [](float v) { return std::abs(v) > 1e-6f ? v : 1.0f; };
    auto unscaled = [](Vec3 v, Vec3 s) { return Vec3(s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0); };
    const Quat unturn = glm::inverse(turn);
    t.SetLocalPosition(unscaled(unturn * Vec3(0, groundHeight - above.y, 0), ps));
    t.SetLocalRotation(glm::normalize(unturn));
    if (scaleWithParent) {
        t.SetLocalScale(Vec3(size.x * k, 1.0f, size.y * k));
        placedReach = 0.5f * std::max(std::abs(size.x * ps.x), std::abs(size.y * ps.z)) * k;
    } else {
        // The local scale is divided by the parent's so the world footprint is the one asked for.
        t.SetLocalScale(Vec3(size.x * k / safe(ps.x), 1.0f, size.y * k / safe(ps.z)));
        placedReach = 0.5f * std::max(std::abs(size.x), std::abs(size.y)) * k;
    }
    placedStamp = Transform::LatestStamp();
    placedWith = CurrentSettings();
    placedFrom = reading;
}

} // namespace sb
