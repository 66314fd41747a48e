#include "game/generation/LevelGenerator.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/generation/TriggerableObstacle.h"
#include "game/projectile/Bullet.h"
#include "game/util/MonoClassExtensions.h"
#include "game/util/OptimizedFunc.h"

namespace sb {

SB_REGISTER(LevelGenerator, Component)
void LevelGenerator::Bind(ClassBinder<LevelGenerator>& b) {
    b.Field<&LevelGenerator::DisablePathClear>("DisablePathClear")
        .Field<&LevelGenerator::DisableObstacleGeneration>("DisableObstacleGeneration")
        .Field<&LevelGenerator::OverrideBonusRoundDistance>("OverrideBonusRoundDistance")
        .Field<&LevelGenerator::overridenBonusTargetDistance>("overridenBonusTargetDistance")
        .Range(0, 100000)
        .Field<&LevelGenerator::OverrideTargetDistance>("OverrideTargetDistance")
        .Field<&LevelGenerator::overridenTargetDistance>("overridenTargetDistance")
        .Range(0, 100000)
        .Field<&LevelGenerator::pathBlockerLayers>("pathBlockerLayers", "Layer mask: bit n removes layer n from the path")
        .Field<&LevelGenerator::minDistFromProjectile>("minDistFromProjectile")
        .Field<&LevelGenerator::minDistFromTarget>("minDistFromTarget")
        // The spacing divides the target distance into the spawn-point count.
        .Field<&LevelGenerator::minimumSpawnClearance>("minimumSpawnClearance")
        .Range(1, 100000)
        .Field<&LevelGenerator::minimumBonusSpawnClearance>("minimumBonusSpawnClearance")
        .Field<&LevelGenerator::bonusLayerName>("bonusLayerName")
        .Field<&LevelGenerator::obstacleParent>("obstacleParent")
        .Field<&LevelGenerator::treasureParent>("treasureParent")
        .Field<&LevelGenerator::targetParent>("targetParent")
        .Field<&LevelGenerator::bonusParent>("bonusParent")
        .Field<&LevelGenerator::bullet>("bullet")
        .Field<&LevelGenerator::shuriken>("shuriken")
        .Field<&LevelGenerator::targetBoard>("targetBoard")
        .Field<&LevelGenerator::bonusTargetGroup>("bonusTargetGroup")
        .Field<&LevelGenerator::keptTargetLayouts>("keptTargetLayouts", "Layouts whose target and board stay in the scene")
        .Range(1, 64)
        .Field<&LevelGenerator::generateLevelInterval>("generateLevelInterval")
        .Range(0, 60)
        .Operation("GenerateLevel", &LevelGenerator::GenerateLevel)
        .Operation("GenerateBonusRound", &LevelGenerator::GenerateBonusRound)
        .Operation("KeepGeneratedLevel", &LevelGenerator::KeepGeneratedLevel);
}

void LevelGenerator::Awake() { spawnPoints.reserve(64); }

void LevelGenerator::OnDestroy() {
    if (levelGeneratorInstance == this) levelGeneratorInstance = nullptr;
}

void LevelGenerator::Update() {
    // The counter stops at the first value at or above the interval.
    if (hasStarted && levelElapsedTime < generateLevelInterval) levelElapsedTime += Time::deltaTime;
}

bool LevelGenerator::AcceptCall() {
    if (!hasStarted) {
        hasStarted = true;
        return true;
    }
    if (levelElapsedTime < generateLevelInterval) return false;
    levelElapsedTime = 0;
    return true;
}

void LevelGenerator::GenerateLevel() {
    if (!AcceptCall()) return;
}

void LevelGenerator::GenerateBonusRound() {
    if (!AcceptCall()) return;
}

void LevelGenerator::ClearObstacles() {
    if (obstacleParent) MonoClassExtensions::DestroyChildren(obstacleParent->gameObject());
}

void LevelGenerator::ClearBonusObjects() {
    if (bonusParent) MonoClassExtensions::DestroyChildren(bonusParent->gameObject());
}

void LevelGenerator::KeepGeneratedLevel() {
    if (!levelGeneratorInstance) {
        levelGeneratorInstance = this;
        World::Current().DontDestroyOnLoad(&gameObject());
    } else if (levelGeneratorInstance != this) {
        Destroy(this);
    }
}

Bounds LevelGenerator::_GetChildRendererBounds(const GameObject& obj) {
    std::vector<MeshRenderer*> renderers;
    obj.GetComponentsInChildren(renderers);
    Bounds box;
    bool first = true;
    for (MeshRenderer* r : renderers) {
        if (!r->enabled()) continue;
        if (first) box = r->bounds();
        else box.Encapsulate(r->bounds());
        first = false;
    }
    return box;
}

void LevelGenerator::WriteReport(World& world, const ReportWriter& write) {
    const LevelGenerator* g = world.FindObjectOfType<LevelGenerator>(true);
    if (!g) return;
    write("generator.targetDistance", g->targetDistance);
    write("generator.targetPosition", nlohmann::json::array({g->targetPosition.x, g->targetPosition.y, g->targetPosition.z}));
    write("generator.spawnPointsLeft", static_cast<int>(g->spawnPoints.size()));
}

} // namespace sb
