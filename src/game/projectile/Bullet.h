#pragma once
#include <string>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "game/flow/GameEvent.h"
#include "game/projectile/CameraShake.h"
#include "game/projectile/Shuriken.h"
#include "game/util/ReportSections.h"

namespace sb {

// The projectile carrier: holding the screen pushes it down the track with a
// force that grows with the hold; it spawns and ranks the blade column, keeps
// the plane object and camera rig level with it, eases the camera's field of
// view and counts whole units of distance travelled.
class Bullet : public Component {
    SB_CLASS(Bullet)
public:
    // The carrier's section of the headless report: its counters, the fever gauge and the camera.
    static void WriteReport(World& world, const ReportWriter& write);

    // Bullet variables
    float maxForwardForce = 1000;
    Curve forwardForceIncrementCurve;
    float maxTapDuration = 5;
    int projectileLife = 2;
    float collisionBreathTime = 3;
    float breathTimeOpacity = 0.25f;
    // Fever mode variables
    float feverIncrement = 0.25f;
    float feverDecrement = 0.25f;
    float maxFeverValue = 100;
    float feverModeDuration = 10;
    // Camera variables
    float maxFOV = 75;
    float minFOV = 50;
    float collisionShakeIntensity = 0.5f;
    float collisionShakeDuration = 0.5f;
    float levelFailedPromptWaitTime = 3;
    float nextProjectileScaleMulti = 0.65f;

    Ref<Rigidbody> rb;
    Ref<Transform> camParent;
    Ref<Transform> camTransform;
    Ref<Camera> camScript;
    Ref<CameraShake> camShake;
    Ref<Transform> plane;
    Ref<GameObject> projectile; // the blade template
    Ref<Material> standardProjectileMat;
    Ref<Material> transparentProjectile;
    std::string obstacleLayerName;
    std::string treasureLayerName;
    std::string targetLayerName;
    std::string projectileLayerName;
    std::string bonusLayerName;

    float tapDuration = 0; // length of the current hold; 0 while released
    bool onFeverMode = false;
    bool onBreathTime = false;

    // Held-frame push; nothing while no life is left.
    void MoveBullet();
    void StopBullet();
    void SwitchOrientation(bool isHorizontal);
    // Tops the blade column up to the lives the carrier started with.
    void SpawnProjectiles();
    // Makes the blade now at index 0 the lead blade and re-ranks the column.
    void SwitchProjectile();

    int totalDistanceTravelled() const { return distanceTravelled; }
    int totalFinishedDistance() const { return finishedDistance; }
    const std::vector<Ref<GameObject>>& projectiles() const { return column; }
    Shuriken* projectileScript() const { return leadBlade.Get(); }
    MeshRenderer* projectileMeshRend() const { return leadRenderer.Get(); }
    Material* projectileMaterial() const { return leadMaterial.Get(); }
    Vec3 StartPosition() const { return startPos; }
    bool gameOver() const { return isGameOver; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    Routine UpdateDistanceTravelled();
    void UpdateCameraMovement();
    float HoldFraction() const { return maxTapDuration != 0.0f ? tapDuration / maxTapDuration : 0.0f; }

    Ref<GameEvent> dangerState;
    Ref<GameEvent> safeState;
    Ref<GameEvent> levelFailedState;
    Ref<GameEvent> gameOverState;
    Ref<GameEvent> nextLevel;
    Ref<GameEvent> levelCompleteState;
    Ref<GameEvent> nearMissEvent; // held for the editor; nothing raises it

    std::vector<Ref<GameObject>> column;
    Ref<Shuriken> leadBlade;
    Ref<MeshRenderer> leadRenderer;
    Ref<Material> leadMaterial;
    int origProjectileLife = 0;
    Vec3 origProjectileScale{1.0f};
    Vec3 startPos{0.0f};
    Vec3 cameraOffset{0.0f};
    int distanceTravelled = 0;
    int finishedDistance = 0;
    bool waitingForPhysicsTick = false;
    bool isGameOver = false;
    bool hasCollided = false;
    float refDrag = 0;
    bool firstLoad = true;
    // Missing references on per-frame paths are told once, not every frame.
    bool reportedNoBody = false;
    bool reportedNoCamera = false;
};

} // namespace sb
