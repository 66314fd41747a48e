#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

// Turns its object about its own axes at a constant rate of scaled time.
class TweenRotate : public Component {
    SB_CLASS(TweenRotate)
public:
    // Degrees per second; 0 leaves the object still.
    float rotationSpeed = 0;
    // Per-axis weights of the rotation: each frame turns by axis × rotationSpeed × scaled frame time.
    Vec3 axis{0.0f};

protected:
    void Update() override;
};

} // namespace sb
