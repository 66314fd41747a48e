/*
 * Runs one blade: the frame tick holds it at its rank, spins it and lets only index 0 collide,
 * while swipes start routines that carry it away and back. The two moving flags divide the work:
 * while either is set the tick leaves the local position to the routine, and once both are clear
 * it snaps the blade to its rank again. Orientation is different, since that routine turns the
 * carrier's transform and the whole column follows. Swipes need parentTransform to be set and to
 * be the blade's actual parent.
 */
#include "game/projectile/Shuriken.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/projectile/Bullet.h"

namespace sb {

SB_REGISTER(Shuriken, Component)
void Shuriken::Bind(ClassBinder<Shuriken>& b) {
    b.Field<&Shuriken::verticalMovement>("verticalMovement", "Step size of a vertical move against the move fraction")
        .Field<&Shuriken::horizontalMovement>("horizontalMovement", "Step size of a horizontal move against the move fraction")
        .Field<&Shuriken::orientationMovement>("orientationMovement", "Blend fraction of the orientation roll")
        .Field<&Shuriken::verticalMoveTime>("verticalMoveTime")
        .Field<&Shuriken::horizontalMoveTime>("horizontalMoveTime")
        .Field<&Shuriken::orientationMoveTime>("orientationMoveTime")
        .Field<&Shuriken::verticalSpeed>("verticalSpeed")
        .Field<&Shuriken::horizontalSpeed>("horizontalSpeed")
        .Field<&Shuriken::orientationSpeed>("orientationSpeed")
        .Field<&Shuriken::maxVerticalMove>("maxVerticalMove")
        .Field<&Shuriken::maxHorizontalMove>("maxHorizontalMove")
        .Field<&Shuriken::maxRotationSpeed>("maxRotationSpeed")
        .Field<&Shuriken::rotationSpeedAtStop>("rotationSpeedAtStop")
        .Field<&Shuriken::manualHeirarchyBasedDistance>("manualHeirarchyBasedDistance")
        .Field<&Shuriken::parentRB>("parentRB")
        .Header("Asset References")
        .Field<&Shuriken::parentScript>("parentScript")
        .Field<&Shuriken::parentTransform>("parentTransform")
        .Field<&Shuriken::meshCol>("meshCol")
        .Field<&Shuriken::sphereCol>("sphereCol")
        .Field<&Shuriken::isHorizontalOrientation>("isHorizontalOrientation")
        .Field<&Shuriken::spawnHeirarchy>("spawnHeirarchy")
        .Operation("SwipeUp", &Shuriken::SwipeUp)
        .Operation("SwipeDown", &Shuriken::SwipeDown)
        .Operation("SwipeLeft", &Shuriken::SwipeLeft)
        .Operation("SwipeRight", &Shuriken::SwipeRight)
        .Operation("SwitchOrientation", &Shuriken::SwitchOrientation)
        .Operation("ChangeParent", &Shuriken::ChangeParent);
}

void Shuriken::Awake() {
    origPosition = Vec3(0.0f);
    rotateDir = Vec3(0, 1, 0);
}

// An index outside the list gives 0, which puts the blade at the carrier's own origin: with
// distances 0, 1.5 and 3, index 2 stands at 3 and index 3 at 0.
float Shuriken::RankDistance() const {
    if (spawnHeirarchy < 0 || static_cast<size_t>(spawnHeirarchy) >= manualHeirarchyBasedDistance.size()) return 0.0f;
    return manualHeirarchyBasedDistance[static_cast<size_t>(spawnHeirarchy)];
}

void Shuriken::Update() {
    // Dropped from the carrier: physics alone moves it.
    if (!transform().parent()) return;
    if (!isMovingVertically && !isMovingHorizontally) {
        rotateDir = Vec3(0, 1, 0);
        // Also removes what a dart leaves behind, as its out and back steps depend on frame
        // lengths and need not cancel exactly.
        transform().SetLocalPosition(RankPosition());
    }
    if (parentScript && parentScript->projectileLife >= 1) {
        RotateShuriken();
    } else if (!GetComponent<Rigidbody>()) {
        // The last life is gone: tumble away once.
        Rigidbody* body = gameObject().AddComponent<Rigidbody>();
        body->mass = 10;
        // rotationSpeed still holds the value from the last spin, so a blade that was spinning
        // faster gets a stronger torque. The body added here makes the GetComponent test fail from
        // then on, which keeps this to one push.
        body->AddTorque(rotateDir * rotationSpeed, ForceMode::Force);
    }
    const bool lead = spawnHeirarchy == 0;
    // Compared first, so the colliders are switched only when the rank changes. A blade moved up
    // to index 0 gets its colliders at its next tick.
    if (SphereCollider* s = sphereCol.Get(); s && s->enabled() != lead) s->SetEnabled(lead);
    if (MeshCollider* m = meshCol.Get(); m && m->enabled() != lead) m->SetEnabled(lead);
}

void Shuriken::RotateShuriken() {
    // With a floor of 100 and a ceiling of 900, a carrier speed of 4 gives 200 degrees per second,
    // 30 is cut from 1500 to 900, and standing still or having no body gives 100.
    float carrierSpeed = parentRB ? glm::length(parentRB->velocity()) : 0.0f;
    // Clamp with the floor winning if the editor swapped the two.
    float speed = std::max(rotationSpeedAtStop, std::min(carrierSpeed * 50.0f, maxRotationSpeed));
    rotationSpeed = speed;
    targetRotation += speed * Time::deltaTime;
    // Past a full turn it restarts at 0; the excess is dropped.
    if (targetRotation > 360.0f) targetRotation = 0.0f;
    // The x and y parts of rotateDir scale the angle while z is passed as it is, so the usual (0,
    // 1, 0) spins about y alone.
    transform().SetLocalRotation(Euler(rotateDir.x * targetRotation, rotateDir.y * targetRotation, rotateDir.z));
}

// A vertical move reads only the first flag and a horizontal one only the second; the other is
// ignored.
void Shuriken::SwipeUp() { StartMove(true, false, true); }
void Shuriken::SwipeDown() { StartMove(false, false, true); }
void Shuriken::SwipeLeft() { StartMove(false, true, false); }
void Shuriken::SwipeRight() { StartMove(false, false, false); }

// False without a parentTransform, even if the blade has some other parent.
bool Shuriken::InCarrierColumn() const {
    return parentTransform && transform().parent() == parentTransform.Get();
}

void Shuriken::StartMove(bool isGoingUp, bool isGoingRight, bool isVerticalMove) {
    // Swipes wired to the blade template reach every clone: only the carrier's column darts.
    if (!InCarrierColumn()) return;
    // One move per axis at a time; a swipe during one is dropped.
    bool& moving = isVerticalMove ? isMovingVertically : isMovingHorizontally;
    // The flag is raised before the routine starts, so a second swipe in the same frame is already
    // dropped. The axes have separate flags, and a vertical and a horizontal dart can overlap and
    // add up.
    if (moving) return;
    moving = true;
    StartRoutine(MoveShuriken(isGoingUp, isGoingRight, isVerticalMove));
}

// The clock t climbs to moveTime, then runs down again through the same curve with the sign
// reversed. With a move time of 1, a speed of 4, a reach of 20 and a curve flat at 1, the blade
// goes out 5 units in a quarter of a second and takes as long to return. The speed must be above
// 0, because nothing else advances t.
Routine Shuriken::MoveShuriken(bool isGoingUp, bool isGoingRight, bool isVerticalMove) {
    float& t = isVerticalMove ? currentVerticalTime : currentHorizontalTime;
    const float moveTime = isVerticalMove ? verticalMoveTime : horizontalMoveTime;
    // A reference, so a curve edited during a dart takes effect at once; time, speed and reach are
    // copied at the start.
    const Curve& curve = isVerticalMove ? verticalMovement : horizontalMovement;
    const float speed = isVerticalMove ? verticalSpeed : horizontalSpeed;
    const float maxMove = isVerticalMove ? maxVerticalMove : maxHorizontalMove;
    const Vec3 axis = isVerticalMove ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const float sign = (isVerticalMove ? isGoingUp : isGoingRight) ? 1.0f : -1.0f;
    // A zero move time would divide by zero; with no out phase the curve reads as at its start.
    auto fraction = [&] { return moveTime != 0.0f ? t / moveTime : 0.0f; };

    // A blade dropped from the column falls by physics alone, so its dart ends there.
    while (t < moveTime && InCarrierColumn()) {
        float step = curve.Evaluate(fraction()) * Time::deltaTime * maxMove;
        transform().SetLocalPosition(transform().localPosition() + (sign * step * axis));
        t += Time::deltaTime * speed;
        co_await WaitEndOfFrame{};
    }
    while (t > 0 && InCarrierColumn()) {
        float step = curve.Evaluate(fraction()) * Time::deltaTime * maxMove;
        transform().SetLocalPosition(transform().localPosition() - (sign * step * axis));
        t -= Time::deltaTime * speed;
        co_await WaitEndOfFrame{};
    }
    (isVerticalMove ? isMovingVertically : isMovingHorizontally) = false;
}

void Shuriken::SwitchOrientation(bool isHorizontal) {
    isHorizontalOrientation = isHorizontal;
    if (!parentScript || parentScript->projectileLife < 1 || isOrientating) return;
    // Set only past the guard, so a turn that is under way keeps its target.
    targetZOrientation = isHorizontal ? 0.0f : 90.0f;
    StartRoutine(SwitchOrientationProcess());
}

// Blends from the carrier's present angle each frame, not from where the turn began, so the steps
// shrink near the target. From 0 to 90 with a blend of 0.5 it reaches 45, then 67.5. It stops
// within one degree and leaves that remainder.
Routine Shuriken::SwitchOrientationProcess() {
    isOrientating = true;
    for (;;) {
        Transform* carrier = parentTransform.Get();
        if (!carrier) {
            Log::Error("Shuriken missing parentTransform");
            isOrientating = false;
            co_return;
        }
        float z = carrier->eulerAngles().z;
        if (std::fabs(z - targetZOrientation) < 1.0f) {
            currentOrientationTime = 0;
            isOrientating = false;
            co_return;
        }
        float arg = orientationMoveTime != 0.0f ? orientationSpeed * currentOrientationTime / orientationMoveTime : 0.0f;
        float t = orientationMovement.Evaluate(arg);
        // Writes the whole rotation, so any pitch or yaw on the carrier is reset to 0.
        carrier->SetRotation(Euler(0, 0, Lerp(z, targetZOrientation, t)));
        currentOrientationTime += Time::deltaTime;
        co_await WaitEndOfFrame{};
    }
}

void Shuriken::ChangeParent(Transform* newParent) {
    if (!newParent) {
        Log::Error("Shuriken.ChangeParent needs a transform");
        return;
    }
    // The blade's old world position serves as its offset from the new parent: a parent at z 10
    // and a blade at z 2 end with the blade at z 12. It is read before the parent changes.
    Vec3 p = newParent->position() + transform().position();
    transform().SetParent(newParent);
    transform().SetPosition(p);
}

} // namespace sb
