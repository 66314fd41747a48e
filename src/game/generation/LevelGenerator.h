#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/flow/GameEvent.h"
#include "game/util/ReportSections.h"

namespace sb {

class Collider;
class GeneratedObject;
class GeneratedTarget;
struct PositionOffsetRange;
struct TweeningVariables;

// Lays out each layout ahead of the carrier: a target at a random distance with
// its board, spawn points along the flight path, obstacles on them with their
// offsets and motions, and a cleared path to the target three frame ends later;
// or, for a bonus round, swaying groups of bonus objects. Calls closer together
// than generateLevelInterval seconds of scaled time are ignored.
class LevelGenerator : public Component {
    SB_CLASS(LevelGenerator)
public:
    // The generator's section of the headless report: target, obstacles by kind,
    // bonus groups and the spawn points left.
    static void WriteReport(World& world, const ReportWriter& write);

    bool DisablePathClear = false;
    bool DisableObstacleGeneration = false;
    bool OverrideBonusRoundDistance = false; // carried, read by nothing
    float overridenBonusTargetDistance = 0;  // bonus target distance while OverrideTargetDistance is set
    bool OverrideTargetDistance = false;
    float overridenTargetDistance = 0;
    uint32_t pathBlockerLayers = 0; // bit n: layer n is removed from the path to the target
    std::vector<Ref<GeneratedObject>> Obstacles; // in placement priority order
    std::vector<Ref<GeneratedObject>> Treasures; // carried, placed by nothing
    std::vector<Ref<GeneratedTarget>> Targets;   // also the kinds of bonus object
    float minDistFromProjectile = 200;
    float minDistFromTarget = 200;
    float minimumSpawnClearance = 100;
    float minimumBonusSpawnClearance = 30; // carried, read by nothing
    std::string bonusLayerName = "Bonus";
    Ref<Transform> obstacleParent;
    Ref<Transform> treasureParent; // carried, read by nothing
    Ref<Transform> targetParent;
    Ref<Transform> bonusParent;
    Ref<Transform> bullet;   // the carrier; looked up in the scene when empty
    Ref<Transform> shuriken; // the lead blade, kept up to date by the carrier
    Ref<GameObject> targetBoard;
    Ref<GameObject> bonusTargetGroup;
    Ref<GameEvent> bonusSlicedEvent; // given to each bonus object, raised at its slice
    Vec3 targetPosition{0.0f}; // world position of the current target

    static inline LevelGenerator* levelGeneratorInstance = nullptr;
    // Layouts and bonus rounds laid out so far by any generator of the process (a benchmark
    // tells the frames that lay one out from the rest by it).
    static inline int64_t layoutsGenerated = 0;

    float targetDistance = 0; // carrier to the current target, written only here
    // A far target and a close spacing may ask for any number of points; a bonus round puts up
    // to eleven objects on each, so a layout takes the first this many (shipped ones use 30).
    static constexpr int kMaxSpawnPoints = 256;
    std::vector<Vec3> spawnPoints;
    float generateLevelInterval = 0.5f;
    float levelElapsedTime = 0;
    bool hasStarted = false;
    // Targets and boards of this many layouts stay under targetParent; older ones,
    // long behind the carrier, are destroyed so a long session does not pile them up.
    int keptTargetLayouts = 3;

    // A normal layout ahead of the carrier (ignored inside the call throttle).
    void GenerateLevel();
    // A bonus round ahead of the carrier (ignored inside the call throttle).
    void GenerateBonusRound();
    // Destroy every direct child of obstacleParent / bonusParent at the end of the frame.
    void ClearObstacles();
    void ClearBonusObjects();
    // Keeps one generator across scene loads; a second one loses this component. Called
    // again on the kept one it changes nothing (it does not destroy the generator it keeps).
    void KeepGeneratedLevel();

    // The per-object operations applied to a fresh copy. Draws go x, y, z from the global generator.
    Vec3 ApplyPositionOffsetRange(Vec3 position, PositionOffsetRange range);
    // Euler angles (degrees, not wrapped) of rotation with the record's offsets.
    Vec3 ApplyRotationOffsetRange(Quat rotation, PositionOffsetRange range);
    Vec3 ApplyScaleOffsetRange(Vec3 scale, PositionOffsetRange range);
    // The record's material on the copy's mesh renderer; the template's stays when none is set.
    GameObject* ApplyMaterial(GameObject* obj, Material* material);
    GameObject* ApplyTweeningVariables(GameObject* obj, const TweeningVariables& variables);
    // World box around the active renderers of obj and its descendants; a zero box when there are none.
    static Bounds _GetChildRendererBounds(const GameObject& obj);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool AcceptCall();
    bool FindCarrier();
    GeneratedTarget* PickTarget();
    // False (and one log line) when there is no carrier or no target kind to place.
    bool GenerateTarget(bool localOverride, float distance);
    void GenerateSpawnPoints(float minSpawnClearance);
    void GenerateSpawnPoints() { GenerateSpawnPoints(minimumSpawnClearance); }
    void GenerateObstaclesAlongBulletPath();
    void SpecialObstacles(GameObject* obstacle, Vec3 randomSpawnPoint);
    Routine ClearBulletPath();
    void GenerateBonusTargets();
    void GenerateTreasuresAlongBulletPath() {} // treasures are not placed
    void TrimOldTargets();

    std::vector<Collider*> pathHits;          // reused by the path query
    std::vector<Ref<GameObject>> placedTargets; // oldest first
};

} // namespace sb
