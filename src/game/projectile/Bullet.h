#pragma once
#include <cstdint>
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

class LevelGenerator;
class Collider;
struct Collision;

// What a delayed level result raises when its wait ends.
enum class DelayType : int32_t {
    LevelFailed = 0,   // levelFailedState
    LevelComplete = 1, // levelCompleteState
};
struct EnumInfo;
const EnumInfo& EnumInfoOf(DelayType);

// The projectile carrier: holding the screen pushes it down the track with a
// force that grows with the hold; it spawns and ranks the blade column, keeps
// the plane object and camera rig level with it, eases the camera's field of
// view and counts whole units of distance travelled. It also decides what a
// contact means (lives, grace period, game over, the target) and paces the
// game from one layout to the next with its level-end and level-start ramps.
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
    Ref<LevelGenerator> levelGenerator;
    std::string obstacleLayerName;
    std::string treasureLayerName;
    std::string targetLayerName;
    std::string projectileLayerName;
    std::string bonusLayerName;

    float tapDuration = 0; // length of the current hold; 0 while released
    bool onFeverMode = false;  // written by the game manager
    bool onBreathTime = false; // the grace period after a hit is running; obstacles are ignored

    // Held-frame push; nothing while no life is left.
    void MoveBullet();
    void StopBullet();
    void SwitchOrientation(bool isHorizontal);
    // Tops the blade column up to the lives the carrier started with.
    void SpawnProjectiles();
    // Makes the blade now at index 0 the lead blade and re-ranks the column.
    void SwitchProjectile();

    // Closes a layout over `time` seconds of real time: drag up to 200, fog in to 50,
    // the time scale down from 0.6 to 0.35 (not on the scene's first run), then StartLevel(time / 2).
    Routine EndLevel(float time);
    // Opens the next layout: lives and blades refilled, safeState, a normal or bonus
    // layout from the generator, then time scale, drag and fog back over `time` real seconds.
    Routine StartLevel(float time);
    // The grace period after a hit: obstacles ignored and the lead blade faded and blinking
    // for `time` seconds of scaled time.
    Routine CollisionBreathingTime(float time);
    Routine BreathingTimeVisualCue(float time);
    // Raises levelFailedState or levelCompleteState after `time` seconds of real time.
    Routine AddDelay(float time, DelayType delayType);

    int totalDistanceTravelled() const { return distanceTravelled; }
    int totalFinishedDistance() const { return finishedDistance; }
    const std::vector<Ref<GameObject>>& projectiles() const { return column; }
    Shuriken* projectileScript() const { return leadBlade.Get(); }
    MeshRenderer* projectileMeshRend() const { return leadRenderer.Get(); }
    Material* projectileMaterial() const { return leadMaterial.Get(); }
    Vec3 StartPosition() const { return startPos; }
    // The last life is lost; stays true for the rest of the scene.
    bool gameOver() const { return isGameOver; }
    // Set by every obstacle hit that is not ignored; cleared by the first hold after the hit's shake.
    bool hasCollided() const { return collided; }
    // True until the scene's first level-end ramp has finished.
    bool firstLoad() const { return isFirstLoad; }
    float refDrag() const { return endDrag; }
    // Lives the carrier started with; the column is refilled to this count.
    int origProjectileLife() const { return origLife; }
    // Layouts whose target was reached in this scene, and layouts laid out (the first included).
    int levelsCompleted() const { return completedLevels; }
    int levelsStarted() const { return startedLevels; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine UpdateDistanceTravelled();
    Routine LoseLevelAfterContacts();
    void UpdateCameraMovement();
    void ObstacleHit();
    void TargetReached(GameObject& target);
    void DropLeadBlade();
    void Shake(float intensity);
    void SetProjectileContacts(bool collide);
    float HoldFraction() const { return maxTapDuration != 0.0f ? tapDuration / maxTapDuration : 0.0f; }

    Ref<GameEvent> dangerState;
    Ref<GameEvent> safeState;
    Ref<GameEvent> levelFailedState;
    Ref<GameEvent> gameOverState;
    Ref<GameEvent> nextLevel;
    Ref<GameEvent> levelCompleteState;
    Ref<GameEvent> nearMissEvent; // held for the editor; nothing raises it
    Ref<GameEvent> obstacleHitEvent; // each obstacle strike that counts (outside the grace period)

    std::vector<Ref<GameObject>> column;
    Ref<Shuriken> leadBlade;
    Ref<MeshRenderer> leadRenderer;
    Ref<Material> leadMaterial;
    int origLife = 0;
    Vec3 origProjectileScale{1.0f};
    Vec3 startPos{0.0f};
    Vec3 cameraOffset{0.0f};
    int distanceTravelled = 0;
    int finishedDistance = 0;
    bool waitingForPhysicsTick = false;
    bool isGameOver = false;
    // This layout's target was sliced: until the next layout opens obstacles cost nothing,
    // so a level that is complete cannot be failed as well.
    bool targetSliced = false;
    bool collided = false;
    float endDrag = 0;
    bool isFirstLoad = true;
    int completedLevels = 0;
    int startedLevels = 0;
    // Missing references on per-frame paths are told once, not every frame.
    bool reportedNoBody = false;
    bool reportedNoCamera = false;
    bool reportedNoLayers = false;
    bool reportedNoShake = false;
};

} // namespace sb
