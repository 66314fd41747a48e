#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

// On creation, lays a closed loop of 2D edges along the screen border (an
// EdgeCollider2D on its own scene object, added if missing). Needs an
// orthographic main camera; without one it logs an error and changes nothing.
class ScreenEdgeCollider : public Component {
    SB_CLASS(ScreenEdgeCollider)
public:
    // What the main camera has to tell.
    struct MainCamera {
        bool orthographic = false;
        int pixelWidth = 0;
        int pixelHeight = 0;
        float nearClipPlane = 0;
        // Screen point (pixels, z = depth from the camera) to world point.
        std::function<Vec3(Vec3)> screenToWorldPoint;
    };
    // The camera seam: fills `out` and returns true when there is a main
    // camera. RegisterGameTypes points it at Camera::main(). Unset: there is none.
    static inline std::function<bool(MainCamera& out)> findMainCamera;

protected:
    void Awake() override;
};

} // namespace sb
