#include "game/util/CameraFacingBillboard.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace sb {

SB_REGISTER(CameraFacingBillboard, Component)
void CameraFacingBillboard::Bind(ClassBinder<CameraFacingBillboard>& b) {
    b.Field<&CameraFacingBillboard::m_Camera>("m_Camera", "Transform of the camera to face");
}

void CameraFacingBillboard::Update() {
    const Transform* camera = m_Camera.Get();
    if (!camera) {
        if (!reportedMissing) {
            reportedMissing = true;
            Log::Error("CameraFacingBillboard on \"" + gameObject().name + "\": no camera; keeping its rotation");
        }
        return;
    }
    reportedMissing = false;
    // Look at (own position + camera forward), with the camera's up as up.
    const Quat cameraRotation = camera->rotation();
    Transform& t = transform();
    const Vec3 position = t.position();
    const Vec3 direction = (position + cameraRotation * Forward) - position;
    if (glm::dot(direction, direction) < 1e-12f) return; // lost to rounding far from the origin
    // Left-handed look rotation: z forward, y up, as the world is laid out.
    t.SetRotation(glm::quatLookAtLH(glm::normalize(direction), cameraRotation * Up));
}

} // namespace sb
