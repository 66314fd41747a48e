#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

// Marks an object that moves in physics steps (a rigid body, or something a
// physics tick carries along, such as a camera rig) to be drawn between its
// poses of the last two steps. Physics runs at 50 Hz and the screen at 60 Hz or
// more, so without it some frames show the same pose twice and the world
// judders (10 of every 60 frames at 60 fps).
//
// Drawn pose = lerp/slerp(pose before the last step, pose after it, α) with
// α = (time − fixed clock) / fixed step, in 0..1: one step behind, never ahead.
// A move made outside the physics steps (a teleport from a frame tick) is added
// on top, so it shows at once. Only drawing sees these poses: the engine puts
// them in place just before it draws and puts the physics poses back right
// after, bit for bit, so scripts and physics keep reading the physics pose.
class PhysicsInterpolation final : public Component {
    SB_CLASS(PhysicsInterpolation)
public:
    // Off: every object is drawn at its physics pose (for measuring the difference).
    static inline bool enabled = true;

    // The frame's hooks (Engine::Frame): around each physics step, and around drawing.
    static void BeginFixedStep();
    static void EndFixedStep();
    static void ApplyDrawPoses();
    static void RestorePhysicsPoses();

    // The pose drawn at this moment of the frame (after the fixed steps).
    Vec3 DrawnPosition() const;
    Quat DrawnRotation() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Blend(Vec3& position, Quat& rotation) const;

    bool recorded = false; // both poses hold a physics step's result
    bool stepStarted = false;
    Vec3 startPosition{0.0f}, previousPosition{0.0f}, currentPosition{0.0f};
    Quat startRotation{1, 0, 0, 0}, previousRotation{1, 0, 0, 0}, currentRotation{1, 0, 0, 0};
    // While the drawn pose is in place: the physics pose's local values, to put back exactly.
    bool applied = false;
    Vec3 savedLocalPosition{0.0f};
    Quat savedLocalRotation{1, 0, 0, 0};
    Vec3 drawPosition{0.0f};
    Quat drawRotation{1, 0, 0, 0};
    int depth = 0;
};

} // namespace sb
