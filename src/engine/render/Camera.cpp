/*
 * Turns a camera's transform and lens settings into matrices, point conversions and a visibility
 * test for boxes, and keeps the list of enabled cameras that main searches. Points go from world
 * to viewport through the two matrices, but come back by direct geometry, so a change to the
 * projection has to be made in both places. Screen coordinates are viewport coordinates scaled by
 * the screen's pixel size.
 */
#include "engine/render/Camera.h"

#include "engine/reflect/EnumInfo.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Screen.h"
#include "engine/render/EnabledList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sb {

const EnumInfo& EnumInfoOf(CameraClearFlags) {
    static const EnumInfo info = MakeEnumInfo<CameraClearFlags>("CameraClearFlags", {
                                                    {"SolidColor", CameraClearFlags::SolidColor},
                                                    {"DepthOnly", CameraClearFlags::DepthOnly},
                                                    {"Nothing", CameraClearFlags::Nothing}});
    return info;
}

namespace {
// A function-local static is built on first use, so it does not depend on the initialisation order
// of other files.
EnabledList<Camera>& Registry() {
    static EnabledList<Camera> all(16);
    return all;
}
} // namespace

SB_REGISTER(Camera, Component)
void Camera::Bind(ClassBinder<Camera>& b) {
    b.Field<&Camera::fieldOfView>("fieldOfView")
        .Range(1, 179)
        .Field<&Camera::orthographic>("orthographic")
        .Field<&Camera::orthographicSize>("orthographicSize")
        .Field<&Camera::nearClipPlane>("nearClipPlane")
        .Field<&Camera::farClipPlane>("farClipPlane")
        .Field<&Camera::depth>("depth")
        .Field<&Camera::clearFlags>("clearFlags")
        .Field<&Camera::backgroundColor>("backgroundColor");
}

void Camera::OnEnable() { Registry().Add(this); }
void Camera::OnDisable() { Registry().Remove(this); }
const std::vector<Camera*>& Camera::allCameras() { return Registry().Items(); }

// Gives null when no camera is enabled, so callers have to check. The name is compared on each
// call, which lets a renamed object count at once.
Camera* Camera::main() {
    const auto& all = allCameras();
    for (Camera* c : all)
        if (c->gameObject().name == "Main Camera") return c;
    return all.empty() ? nullptr : all.front();
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
// The casts come before the division, as 1920 / 1080 in integers would be 1 rather than about
// 1.78.
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Only position and rotation go in, which keeps scale out of the view. A camera at (0, 0, -10)
    // without rotation sees the world origin at (0, 0, 10).
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
    // Keeps near above zero and far beyond near, since the projection divides by their difference.
    // Near 0 and far 0 become 0.0001 and 0.0011.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    // At 0 degrees the tangent of the half angle would be zero and at 180 it would have no finite
    // value, hence the clamp.
    return glm::perspectiveLH_NO(std::clamp(fieldOfView, 0.01f, 179.0f) * Deg2Rad, aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    // A point in the camera's own plane has no projection; keep it finite.
    const float w = std::abs(clip.w) < 1e-7f ? (clip.w < 0 ? -1e-7f : 1e-7f) : clip.w;
    // Maps -1..1 to 0..1, while z stays the view depth that ViewportToWorldPoint expects. In
    // perspective a point behind the camera has negative w, so its x and y come out mirrored;
    // check z > 0 before using them.
    return Vec3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    // Back from the view's fractions at depth z: the view volume's half extents
    // at that depth are z·tan(fov/2) high (perspective) or orthographicSize high.
    const float ndcX = v.x * 2.0f - 1.0f, ndcY = v.y * 2.0f - 1.0f;
    // With a 60 degree view at depth 10 this is 10 * tan(30°), about 5.77. In perspective a depth
    // of 0 gives the camera's own position whatever x and y are.
    const float halfH = orthographic ? orthographicSize : v.z * std::tan(fieldOfView * 0.5f * Deg2Rad);
    const Vec3 view(ndcX * halfH * aspect(), ndcY * halfH, v.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * view;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    return Vec3(s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z);
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    return Vec3(v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z);
}

bool Camera::CanSee(const Bounds& b) const {
    // Clip-space test of the eight corners: hidden when all lie beyond one plane.
    const Mat4 m = projectionMatrix() * worldToCameraMatrix();
    const Vec3 mn = b.Min(), mx = b.Max();
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: i = 5 (binary 101) takes max x, min y and max z.
        const Vec4 c = m * Vec4(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z, 1.0f);
        // Comparing with w instead of dividing by it keeps the test valid for corners behind the
        // camera, where w is negative in perspective.
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    // A box is hidden only if one single plane has all eight corners outside. A large box near an
    // edge of the view can have its corners split between planes and count as seen although it is
    // not, but a visible box is not rejected.
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

} // namespace sb
