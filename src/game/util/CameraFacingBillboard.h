#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace sb {

// Turns its object every frame so that its forward and up axes match the
// camera's. With no camera (unset, or destroyed) it keeps its rotation and
// logs one error line, the first frame it finds none.
class CameraFacingBillboard : public Component {
    SB_CLASS(CameraFacingBillboard)
public:
    // The transform of the camera to face.
    Ref<Transform> m_Camera;

protected:
    void Update() override;

private:
    bool reportedMissing = false;
};

} // namespace sb
