#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };
struct EnumInfo;
const EnumInfo& EnumInfoOf(CameraClearFlags);

// A view into the world. It looks along its transform's forward axis (+z),
// with +y up and +x to the right (left-handed, as the common engines are).
// Coordinates of the conversions:
//   screen:   pixels from the bottom-left corner, y up; z = distance in front of the camera
//   viewport: 0..1 across the view, y up; z as above
class Camera : public Component {
    SB_CLASS(Camera)
public:
    float fieldOfView = 60;      // vertical, degrees (perspective)
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;             // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Rgba backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The camera that game code means by "the camera": the first enabled camera
    // on an active object named "Main Camera", else the first enabled camera.
    static Camera* main();
    // Enabled cameras of active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to the camera's view space (x right, y up, z forward); the camera's scale is ignored.
    Mat4 worldToCameraMatrix() const;
    // View space to OpenGL clip space (z from -1 at the near plane to 1 at the far plane).
    Mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    // Whether any part of a world box may be inside the view volume.
    bool CanSee(const Bounds& worldBounds) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace sb
