#pragma once
#include <functional>

#include "engine/scene/Component.h"

namespace sb {

// Turns its object about its own local axes at fixed rates, unless it has a
// renderer that no camera sees this frame.
class RotateObject : public Component {
    SB_CLASS(RotateObject)
public:
    // Degrees per second about the local x, y and z axes.
    float RotationSpeedX = 0;
    float RotationSpeedY = 0;
    float RotationSpeedZ = 0;

    // Renderer seam: the renderer of a scene object (null for none) and whether
    // any camera sees it. RegisterGameTypes points them at MeshRenderer. Unset:
    // no object has a renderer, so every RotateObject turns.
    static inline std::function<Component*(GameObject&)> findRenderer;
    static inline std::function<bool(const Component& renderer)> isVisible;

protected:
    void Awake() override;
    void Update() override;

private:
    // Cached on creation.
    Transform* MyTransform = nullptr;
    // The renderer on the same object, if any. Once destroyed it counts as none.
    Ref<Component> Mesh;
};

} // namespace sb
