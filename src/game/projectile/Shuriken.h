#pragma once
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Component.h"

namespace sb {

class Bullet;

// One blade of the carrier's column: spins with the carrier's speed, stands at
// its rank along the carrier's local z and darts out and back on swipes.
// Positions are local to the carrier, so they turn with its roll.
class Shuriken : public Component {
    SB_CLASS(Shuriken)
public:
    Curve verticalMovement;
    Curve horizontalMovement;
    Curve orientationMovement;
    float verticalMoveTime = 0;   // out phase length, in move-time units
    float horizontalMoveTime = 0;
    float orientationMoveTime = 0;
    float verticalSpeed = 0;      // move-time units per second
    float horizontalSpeed = 0;
    float orientationSpeed = 0;
    float maxVerticalMove = 0;    // world units per second at curve value 1
    float maxHorizontalMove = 0;
    float maxRotationSpeed = 0;   // degrees per second
    float rotationSpeedAtStop = 0;
    std::vector<float> manualHeirarchyBasedDistance; // local z for each blade index

    Ref<Rigidbody> parentRB;
    Ref<Bullet> parentScript;
    Ref<Transform> parentTransform;
    Ref<MeshCollider> meshCol;
    Ref<SphereCollider> sphereCol;

    bool isHorizontalOrientation = true;
    int spawnHeirarchy = 0;

    void SwipeUp();
    void SwipeDown();
    void SwipeLeft();  // towards local +x
    void SwipeRight(); // towards local −x
    void SwitchOrientation(bool isHorizontal);
    void ChangeParent(Transform* newParent);

    // Still held by its carrier (not dropped after a hit).
    bool InCarrierColumn() const;
    bool IsMovingVertically() const { return isMovingVertically; }
    bool IsMovingHorizontally() const { return isMovingHorizontally; }
    bool IsOrientating() const { return isOrientating; }
    float TargetRotation() const { return targetRotation; }
    float RotationSpeed() const { return rotationSpeed; }
    // Where the frame tick snaps the blade while no move runs.
    Vec3 RankPosition() const { return origPosition + Vec3(0, 0, RankDistance()); }

protected:
    void Awake() override;
    void Update() override;

private:
    void RotateShuriken();
    float RankDistance() const;
    void StartMove(bool isGoingUp, bool isGoingRight, bool isVerticalMove);
    Routine MoveShuriken(bool isGoingUp, bool isGoingRight, bool isVerticalMove);
    Routine SwitchOrientationProcess();

    float currentVerticalTime = 0;
    float currentHorizontalTime = 0;
    float currentOrientationTime = 0;
    bool isMovingVertically = false;
    bool isMovingHorizontally = false;
    bool isOrientating = false;
    Vec3 rotateDir{0, 1, 0};
    Vec3 origPosition{0.0f};
    float rotationSpeed = 0;
    float targetRotation = 0;
    float targetZOrientation = 0;
};

} // namespace sb
