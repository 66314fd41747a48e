/*
 * Lays out a level along the straight line ahead of the carrier: a target, evenly spaced points
 * before it, and obstacles or bonus groups on those points. GenerateLevel and GenerateBonusRound
 * share the cooldown in AcceptCall and clear the previous layout before they place anything. The
 * target comes first, because its distance and position decide the points that GenerateSpawnPoints
 * stores in spawnPoints. The placement steps then take points out of that list as they use them.
 * For an ordinary level, a routine removes whatever blocks the path some frames later.
 */
#include "game/generation/LevelGenerator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeOps.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/generation/BonusTarget.h"
#include "game/generation/GeneratedObject.h"
#include "game/generation/GeneratedTarget.h"
#include "game/generation/TriggerableObstacle.h"
#include "game/generation/TweenMove.h"
#include "game/generation/TweenRotate.h"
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
        .Field<&LevelGenerator::Obstacles>("Obstacles", "Obstacle kinds in placement priority order")
        .Field<&LevelGenerator::Treasures>("Treasures")
        .Field<&LevelGenerator::Targets>("Targets", "Target kinds; also the kinds of bonus object").Required()
        .Field<&LevelGenerator::minDistFromProjectile>("minDistFromProjectile")
        .Field<&LevelGenerator::minDistFromTarget>("minDistFromTarget")
        // The spacing divides the target distance into the spawn-point count.
        .Field<&LevelGenerator::minimumSpawnClearance>("minimumSpawnClearance")
        .Range(1, 100000)
        .Field<&LevelGenerator::minimumBonusSpawnClearance>("minimumBonusSpawnClearance")
        .Field<&LevelGenerator::bonusLayerName>("bonusLayerName").LayerName()
        .Field<&LevelGenerator::obstacleParent>("obstacleParent").Required()
        .Field<&LevelGenerator::treasureParent>("treasureParent")
        .Field<&LevelGenerator::targetParent>("targetParent")
        .Field<&LevelGenerator::bonusParent>("bonusParent").Required()
        .Field<&LevelGenerator::bullet>("bullet")
        .Field<&LevelGenerator::shuriken>("shuriken")
        .Field<&LevelGenerator::targetBoard>("targetBoard")
        .Field<&LevelGenerator::bonusTargetGroup>("bonusTargetGroup").Required()
        .Field<&LevelGenerator::bonusSlicedEvent>("bonusSlicedEvent")
        .Field<&LevelGenerator::generateLevelInterval>("generateLevelInterval")
        .Range(0, 60)
        .Field<&LevelGenerator::keptTargetLayouts>("keptTargetLayouts", "Layouts whose target and board stay in the scene")
        .Range(1, 64)
        // The bonus objects it makes at run time keep BonusTarget's default ShurikenLayer.
        .UsesLayer("Shuriken")
        .Operation("GenerateLevel", &LevelGenerator::GenerateLevel)
        .Operation("GenerateBonusRound", &LevelGenerator::GenerateBonusRound)
        .Operation("KeepGeneratedLevel", &LevelGenerator::KeepGeneratedLevel);
}

void LevelGenerator::Awake() {
    spawnPoints.reserve(kMaxSpawnPoints);
    // GenerateTarget appends up to two entries before it trims, hence the extra 2: three kept
    // layouts need 6 entries and briefly 8.
    placedTargets.reserve(static_cast<size_t>(keptTargetLayouts) * 2 + 2);
    // The path query runs in play, frames after its layout: room for a crowded path.
    pathHits.reserve(64);
}

// Clears the shared pointer so that it does not dangle, and so that another generator can become
// the kept one.
void LevelGenerator::OnDestroy() {
    if (levelGeneratorInstance == this) levelGeneratorInstance = nullptr;
}

void LevelGenerator::Update() {
    // The counter stops at the first value at or above the interval.
    if (hasStarted && levelElapsedTime < generateLevelInterval) levelElapsedTime += Time::deltaTime;
}

// Limits how often a layout can be made. The first call passes and lets Update start counting;
// later calls pass once the counter reaches the interval, which sets it back to 0. A refused call
// is dropped, not queued, and a bonus round asked for right after a level is refused as well.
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
    ++layoutsGenerated;
    // Points left from an earlier layout lie behind the carrier.
    spawnPoints.clear();
    ClearObstacles();
    ClearBonusObjects();
    // On failure the old obstacles and bonus groups are already cleared and spawnPoints is empty,
    // so the later steps have nothing to work from.
    if (!GenerateTarget(false, 0)) return;
    GenerateSpawnPoints(minimumSpawnClearance);
    if (!DisableObstacleGeneration) GenerateObstaclesAlongBulletPath();
    if (!DisablePathClear) StartRoutine(ClearBulletPath());
}

// Follows the same steps as GenerateLevel, but fills the points with bonus groups and starts no
// path clearing.
void LevelGenerator::GenerateBonusRound() {
    if (!AcceptCall()) return;
    ++layoutsGenerated;
    spawnPoints.clear();
    ClearObstacles();
    ClearBonusObjects();
    const bool placed = OverrideTargetDistance ? GenerateTarget(true, overridenBonusTargetDistance) : GenerateTarget(false, 0);
    if (!placed) return;
    GenerateSpawnPoints(minimumSpawnClearance);
    GenerateBonusTargets();
}

// Keeps a found carrier in bullet, so the search is not repeated while that reference holds.
// GenerateObstaclesAlongBulletPath and SpecialObstacles use bullet without a check and rely on
// this having succeeded.
bool LevelGenerator::FindCarrier() {
    if (!bullet) {
        Bullet* found = FindObjectOfType<Bullet>();
        bullet = found ? &found->transform() : nullptr;
    }
    if (bullet) return true;
    Log::Error("LevelGenerator found no Bullet in the scene; nothing was placed");
    return false;
}

GeneratedTarget* LevelGenerator::PickTarget() {
    if (Targets.empty()) {
        Log::Error("LevelGenerator has no Targets; nothing was placed");
        return nullptr;
    }
    // The integer range leaves out its upper bound: three kinds give 0, 1 or 2, each a valid
    // index. That is why the empty list is turned away first.
    GeneratedTarget* t = Targets[static_cast<size_t>(Random::Range(0, static_cast<int>(Targets.size())))].Get();
    if (!t || !t->targetObj) {
        Log::Error("LevelGenerator target kind without a targetObj; nothing was placed");
        return nullptr;
    }
    return t;
}

// Places the target and its optional board, and stores targetDistance and targetPosition for the
// later steps. A distance passed with localOverride wins over overridenTargetDistance, which wins
// over the random draw. Both failure exits come before anything is cloned, so a false result
// leaves no half-built target.
bool LevelGenerator::GenerateTarget(bool localOverride, float distance) {
    if (!FindCarrier()) return false;
    GeneratedTarget* t = PickTarget();
    if (!t) return false;
    GameObject* clone = Instantiate(*t->targetObj);
    const float rangeDistance = OverrideTargetDistance
                                    ? overridenTargetDistance
                                    : Random::Range(t->minBulletTargetDistance, t->maxBulletTargetDistance);
    targetDistance = localOverride ? distance : rangeDistance;
    clone->transform().SetPosition(bullet->position() + bullet->forward() * targetDistance);
    ApplyMaterial(clone, t->material.Get());
    targetPosition = clone->transform().position();
    if (targetParent) MonoClassExtensions::SetParent(*clone, targetParent->gameObject());
    // The target goes in before its board, and layouts follow in order of age; TrimOldTargets
    // relies on this to drop from the front.
    placedTargets.emplace_back(clone);
    if (targetBoard) {
        GameObject* board = Instantiate(*targetBoard);
        // Only the target's own renderer sizes the offset, not its children's.
        const auto* renderer = clone->GetComponent<MeshRenderer>();
        // The size is added on all three axes: a target at (0, 0, 300) with bounds of (2, 2, 1)
        // puts its board at (2, 2, 301). Without a renderer the offset is 5 on each axis.
        const Vec3 s = renderer ? renderer->bounds().size : Vec3(5.0f);
        board->transform().SetPosition(targetPosition + s);
        if (targetParent) MonoClassExtensions::SetParent(*board, targetParent->gameObject());
        placedTargets.emplace_back(board);
    }
    TrimOldTargets();
    return true;
}

void LevelGenerator::TrimOldTargets() {
    // Each layout adds a target and usually a board; drop the oldest beyond the kept layouts.
    const size_t kept = static_cast<size_t>(keptTargetLayouts) * (targetBoard ? 2u : 1u);
    // With two kept layouts and a board, 4 entries may stay. A third layout makes 6, so the excess
    // of 2 is the oldest target and its board.
    if (placedTargets.size() <= kept) return;
    const size_t excess = placedTargets.size() - kept;
    // An entry whose object is already gone is skipped here but still erased below.
    for (size_t i = 0; i < excess; ++i)
        if (GameObject* old = placedTargets[i].Get()) Destroy(old);
    placedTargets.erase(placedTargets.begin(), placedTargets.begin() + static_cast<std::ptrdiff_t>(excess));
}

// Puts a candidate in the middle of each spacing step and drops those too near either end. For a
// distance of 300 and a spacing of 50 there are 6 candidates, at 25, 75 and so on up to 275. With
// minDistFromProjectile 60 and minDistFromTarget 30, the first and last are dropped and 4 remain.
// A spacing of 0 or less is refused because it divides the distance.
void LevelGenerator::GenerateSpawnPoints(float minSpawnClearance) {
    if (!bullet || minSpawnClearance <= 0) return;
    // Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4): the default rounding mode.
    int n = static_cast<int>(std::min(std::nearbyint(targetDistance / minSpawnClearance), 1e9f));
    // The 1e9 limit above keeps the conversion within the range of int; this cap keeps the list
    // within the room reserved in Awake.
    if (n > kMaxSpawnPoints) {
        Log::Error("LevelGenerator: " + std::to_string(n) + " spawn points asked for (target distance / spacing); laying out the first " +
                   std::to_string(kMaxSpawnPoints));
        n = kMaxSpawnPoints;
    }
    const Vec3 p = bullet->position();
    const Vec3 f = bullet->forward();
    for (int i = 0; i < n; ++i) {
        const Vec3 candidate = p + f * (minSpawnClearance * static_cast<float>(i)) + f * (minSpawnClearance * 0.5f);
        if (OptimizedFunc::DistanceLessThan(candidate, p, minDistFromProjectile)) continue;
        if (OptimizedFunc::DistanceLessThan(candidate, targetPosition, minDistFromTarget)) continue;
        spawnPoints.push_back(candidate);
    }
}

void LevelGenerator::GenerateObstaclesAlongBulletPath() {
    // Without the parent the next layout could not clear them: they would pile up behind the carrier.
    if (!obstacleParent && !Obstacles.empty() && !spawnPoints.empty()) {
        Log::Error("LevelGenerator has no obstacleParent; no obstacles were placed");
        return;
    }
    // At most one obstacle a point, beside the last layout's, which go at the frame's end.
    if (obstacleParent) obstacleParent->ReserveChildren(static_cast<size_t>(obstacleParent->childCount()) + spawnPoints.size());
    // Earlier kinds take points first, so later kinds may find none left.
    for (const Ref<GeneratedObject>& kind : Obstacles) {
        if (spawnPoints.empty()) return;
        GeneratedObject* o = kind.Get();
        if (!o) continue;
        if (!o->generatedObj) {
            Log::Error("LevelGenerator obstacle kind " + o->name + " has no generatedObj");
            continue;
        }
        for (int attempt = 0; attempt < o->spawnCount && !spawnPoints.empty(); ++attempt) {
            const int a = Random::Range(0, 1000);
            // A bias of 250 succeeds for draws 0 to 249, a quarter of the attempts; 0 never
            // succeeds and 1000 always does. A failed attempt uses up no point.
            if (!(o->spawnBias > static_cast<float>(a))) continue;
            GameObject* clone = Instantiate(*o->generatedObj);
            const int k = Random::Range(0, static_cast<int>(spawnPoints.size()));
            const Vec3 p = spawnPoints[static_cast<size_t>(k)];
            Transform& t = clone->transform();
            t.SetPosition(p);
            // Removing the point keeps two obstacles from sharing it. The search by value finds
            // the right entry because p was copied from the list just above.
            spawnPoints.erase(std::find(spawnPoints.begin(), spawnPoints.end(), p));
            // obstacleParent is set here: the check at the top returns when it is missing while
            // there are both kinds and points.
            MonoClassExtensions::SetParent(*clone, obstacleParent->gameObject());
            t.SetPosition(ApplyPositionOffsetRange(t.position(), o->positionOffset));
            t.SetRotation(Euler(ApplyRotationOffsetRange(t.rotation(), o->positionOffset)));
            if (o->applyScaleOffset) t.SetLocalScale(ApplyScaleOffsetRange(t.localScale(), o->positionOffset));
            if (o->useCustomMaterial) ApplyMaterial(clone, o->material.Get());
            // Has to follow the position offset, because the move's start and end are taken from
            // the clone's position at this moment.
            ApplyTweeningVariables(clone, o->tweeningVariables);
            // Receives the spawn point itself, so the random offset has no say in whether the
            // obstacle counts as near.
            SpecialObstacles(clone, p);
        }
    }
}

// Gives falling poles their carrier and triggers at once those whose point is close to it. With
// minDistFromProjectile 20, points under 20 were never laid out, so this covers poles from 20 up
// to 40 units away. Obstacles with other names are left as they are.
void LevelGenerator::SpecialObstacles(GameObject* obstacle, Vec3 randomSpawnPoint) {
    const bool near = OptimizedFunc::DistanceLessThan(randomSpawnPoint, bullet->position(), 2.0f * minDistFromProjectile);
    if (obstacle->name.find("FallingPole") == std::string::npos) return;
    auto* pole = obstacle->GetComponent<TriggerableObstacle>();
    if (!pole) {
        Log::Error("Object " + obstacle->name + " is missing a TriggerableObstacle component");
        return;
    }
    pole->bullet = bullet->GetComponent<Bullet>();
    if (near) pole->TriggerPole();
}

Routine LevelGenerator::ClearBulletPath() {
    // The third frame end, counting the frame of the call as the first: what that call cleared is gone.
    co_await WaitEndOfFrame{};
    co_await WaitEndOfFrame{};
    co_await WaitEndOfFrame{};
    // Checked again after the waits, since either object may have gone in the meantime.
    if (!bullet || !shuriken) {
        Log::Error("LevelGenerator cannot clear the path without bullet and shuriken");
        co_return;
    }
    const auto* bladeRenderer = shuriken->GetComponent<MeshRenderer>();
    const auto* bladeSphere = shuriken->GetComponent<SphereCollider>();
    const float reach = bladeRenderer ? bladeRenderer->bounds().size.z : 0.0f;
    // The capsule starts ahead of the carrier by the z size of the blade's bounds, or at the
    // carrier itself if the blade has no renderer.
    const Vec3 p0 = bullet->position() + bullet->forward() * reach;
    // An eighth of the blade's radius: 2 gives 0.25. Without a sphere the radius is 0 and the
    // capsule shrinks to a line.
    const float r = (bladeSphere ? bladeSphere->radius() : 0.0f) * 0.125f;
    // The capsule ends at the target's position, so a target with a collider there would be
    // removed too if its layer were in pathBlockerLayers.
    Physics::OverlapCapsuleNonAlloc(p0, targetPosition, r, pathHits, pathBlockerLayers);
    // An object with several colliders can appear more than once; the test keeps it from being
    // destroyed twice.
    for (Collider* hit : pathHits)
        if (!hit->gameObject().IsPendingDestroy()) Destroy(&hit->gameObject());
    // Drops the pointers to colliders that are about to go, while the vector keeps its room for
    // the next query.
    pathHits.clear();
}

// Builds a row of swaying targets with a trigger volume at every second spawn point. The loop
// erases the point it used and then advances the index, so of six points the first, third and
// fifth get a group and the other three stay in the list.
void LevelGenerator::GenerateBonusTargets() {
    if (!bonusTargetGroup) {
        Log::Error("LevelGenerator has no bonusTargetGroup; no bonus groups were placed");
        return;
    }
    if (!bonusParent && !spawnPoints.empty()) {
        Log::Error("LevelGenerator has no bonusParent; no bonus groups were placed");
        return;
    }
    const int bonusLayer = Layers::NameToLayer(bonusLayerName);
    // A group a point at most, beside the last round's, which go at the frame's end.
    if (bonusParent) bonusParent->ReserveChildren(static_cast<size_t>(bonusParent->childCount()) + spawnPoints.size());
    // Room for the most targets a group takes, and for the components added to each, asked
    // for when cloned: a recycled object with it is handed out rather than one grown here.
    constexpr int kMostTargets = 10;
    size_t i = 0;
    while (i < spawnPoints.size()) {
        // Draws 3 to 9. The inner loop runs from 0 to n inclusive, so a row has 4 to 10 targets,
        // which matches kMostTargets.
        const int n = Random::Range(3, kMostTargets);
        const Vec3 p = spawnPoints[i];
        GameObject* group = World::Current().InstantiateWithRoom(*bonusTargetGroup, 1, kMostTargets + 1); // its volume
        Transform& g = group->transform();
        g.SetPosition(p);
        MonoClassExtensions::SetParent(*group, bonusParent->gameObject());
        g.ReserveChildren(static_cast<size_t>(g.childCount()) + static_cast<size_t>(n) + 1);
        group->ReserveComponents(group->Components().size() + 1);
        // −7 … −3, then 3 … 7: never a sway narrower than 3.
        const int pick = Random::Range(0, 10);
        const float w = static_cast<float>(pick < 5 ? pick - 7 : pick - 2);
        for (int j = 0; j <= n; ++j) {
            GeneratedTarget* t = PickTarget();
            // PickTarget has already logged the reason; the group stays, with the targets made so
            // far.
            if (!t) break;
            GameObject* clone = World::Current().InstantiateWithRoom(*t->targetObj, 2, 0); // its target and its sway
            if (bonusLayer >= 0) clone->SetLayer(bonusLayer);
            clone->ReserveComponents(clone->Components().size() + 2);
            clone->AddComponent<BonusTarget>()->slicedEvent = bonusSlicedEvent;
            if (auto* box = clone->GetComponent<BoxCollider>()) box->SetTrigger(true);
            Transform& c = clone->transform();
            // Targets stand 5 units apart along their own backward direction, so the one with j =
            // 3 is 15 units from the spawn point.
            c.SetPosition(p - c.forward() * (static_cast<float>(j) * 5.0f));
            // Parenting comes before the sway is set up, because toPosition is computed from the
            // position local to the group.
            MonoClassExtensions::SetParent(*clone, *group);
            auto* sway = clone->AddComponent<TweenMove>();
            sway->customStartMode = true;
            // Start times rise by a quarter second along the row, so j = 3 gets 0.75 and
            // neighbours do not share a start time.
            sway->customStartTime = static_cast<float>(j) * 0.25f;
            sway->toPosition = c.localPosition() - (w * 2.0f) * g.right();
            sway->duration = 3;
            sway->easeType = EaseType::EaseIn;
            sway->loopType = TweenLoopMode::PingPong;
        }
        // Added after the targets, since the child count and the renderer bounds that size the
        // volume must include them.
        auto* volume = group->AddComponent<BoxCollider>();
        volume->SetCenter(volume->center() + w * g.right());
        volume->SetTrigger(true);
        // Depends on the row's length: a group with 5 children shifts the centre by 10 along z.
        volume->SetCenter(volume->center() + Vec3(0.0f, 0.0f, 2.0f * static_cast<float>(g.childCount())));
        Vec3 size = 1.25f * _GetChildRendererBounds(*group).size;
        // The width grows with the sway: bounds 2 wide become 2.5 with the margin and 10 for w =
        // -4. The absolute value keeps the size positive when w is negative.
        size.x = std::fabs(w) * size.x;
        volume->SetSize(size);
        spawnPoints.erase(std::find(spawnPoints.begin(), spawnPoints.end(), spawnPoints[i]));
        ++i;
    }
}

void LevelGenerator::ClearObstacles() {
    if (obstacleParent) MonoClassExtensions::DestroyChildren(obstacleParent->gameObject());
}

void LevelGenerator::ClearBonusObjects() {
    if (bonusParent) MonoClassExtensions::DestroyChildren(bonusParent->gameObject());
}

// The first generator to ask survives scene loads. A later one removes only its own component; its
// game object stays.
void LevelGenerator::KeepGeneratedLevel() {
    if (!levelGeneratorInstance) {
        levelGeneratorInstance = this;
        World::Current().DontDestroyOnLoad(&gameObject());
    } else if (levelGeneratorInstance != this) { // the kept one asked again stays
        Destroy(this);
    }
}

Bounds LevelGenerator::_GetChildRendererBounds(const GameObject& obj) {
    // Kept with its room between calls (every bonus row asks at each layout); nothing
    // below calls back in here.
    static std::vector<MeshRenderer*> renderers;
    renderers.clear();
    obj.GetComponentsInChildren(renderers);
    Bounds box;
    bool first = true;
    for (MeshRenderer* r : renderers) {
        // Disabled renderers add nothing; if none is enabled, the default-constructed box is
        // returned.
        if (!r->enabled()) continue;
        // The first bounds replace the default box instead of joining it, so that box cannot
        // stretch the result.
        if (first) box = r->bounds();
        else box.Encapsulate(r->bounds());
        first = false;
    }
    return box;
}

// Adds a fixed shift and an independent random one on each axis: x = 10 with a fixed offset of 2
// and a maximum of 3 ends between 9 and 15.
Vec3 LevelGenerator::ApplyPositionOffsetRange(Vec3 position, PositionOffsetRange r) {
    const float x = (position.x + r.fixedXAxisOffset) + Random::Range(-r.maxXAxisOffset, r.maxXAxisOffset);
    const float y = (position.y + r.fixedYAxisOffset) + Random::Range(-r.maxYAxisOffset, r.maxYAxisOffset);
    const float z = (position.z + r.fixedZAxisOffset) + Random::Range(-r.maxZAxisOffset, r.maxZAxisOffset);
    return {x, y, z};
}

// Works like the position offsets, but on angles in degrees. A result such as 350 + 20 = 370 does
// no harm, because the caller turns it back into a rotation, where 370 equals 10.
Vec3 LevelGenerator::ApplyRotationOffsetRange(Quat rotation, PositionOffsetRange r) {
    // The angles as the engine reports them, each in [0, 360); the result is not wrapped.
    const Vec3 e = EulerAngles(rotation);
    const float x = (e.x + r.fixedXRotationOffset) + Random::Range(-r.maxXRotationOffset, r.maxXRotationOffset);
    const float y = (e.y + r.fixedYRotationOffset) + Random::Range(-r.maxYRotationOffset, r.maxYRotationOffset);
    const float z = (e.z + r.fixedZRotationOffset) + Random::Range(-r.maxZRotationOffset, r.maxZRotationOffset);
    return {x, y, z};
}

namespace {
// A random factor in [−max, max]; an exact 0 counts as 1, then the floor applies.
float ScaleFactor(float max, float min) {
    float k = Random::Range(-max, max);
    if (k == 0.0f) k = 1.0f;
    // Raises low draws, including negative ones when min is positive: with max 1.2 and min 0.8,
    // every draw below 0.8 becomes 0.8, about five in six. With max 0 the draw is 0, which the
    // step above has made 1.
    if (k < min) k = min;
    return k;
}
// Lets a fixed scale left at 0 mean no change; multiplying by it would flatten the object.
float OneIfZero(float v) { return v == 0.0f ? 1.0f : v; }
} // namespace

// Scale offsets multiply, unlike the position and rotation offsets, which add. A scale of 2 with a
// fixed offset of 0 and a drawn factor of 1.1 gives 2.2. Each axis draws its own factor, so
// proportions can change.
Vec3 LevelGenerator::ApplyScaleOffsetRange(Vec3 scale, PositionOffsetRange r) {
    const Vec3 fixed(OneIfZero(r.fixedXScaleOffset), OneIfZero(r.fixedYScaleOffset), OneIfZero(r.fixedZScaleOffset));
    const float kx = ScaleFactor(r.maxXScaleOffset, r.minXScaleOffset);
    const float ky = ScaleFactor(r.maxYScaleOffset, r.minYScaleOffset);
    const float kz = ScaleFactor(r.maxZScaleOffset, r.minZScaleOffset);
    return {kx * (scale.x * fixed.x), ky * (scale.y * fixed.y), kz * (scale.z * fixed.z)};
}

// Changes only the renderer on the object itself, not those of its children. A null material or a
// missing renderer leaves the object as it was.
GameObject* LevelGenerator::ApplyMaterial(GameObject* obj, Material* material) {
    if (!obj || !material) return obj;
    if (auto* renderer = obj->GetComponent<MeshRenderer>()) renderer->SetMaterial(material);
    return obj;
}

// By reference: a copy of the variables copied their curve's keys for every obstacle placed.
GameObject* LevelGenerator::ApplyTweeningVariables(GameObject* obj, const TweeningVariables& tv) {
    if (!obj) return obj;
    if (tv.useCustomTweenMove) {
        if (auto* move = obj->GetComponent<TweenMove>()) {
            // World-derived values that act as local ones under an obstacle parent at the origin.
            const Vec3 o = obj->transform().position();
            const Vec3 g = transform().position();
            move->fromPosition = o;
            // x and y count from the obstacle, while z also subtracts the generator's z: an
            // obstacle at z 120, a generator at 20 and a toPosition.z of 5 give 105.
            move->toPosition = Vec3(o.x + tv.toPosition.x, o.y + tv.toPosition.y, tv.toPosition.z + (o.z - g.z));
            move->duration = tv.duration;
            move->delay = tv.delay;
            // The clone's copy of its template's (empty) list let the curves' storage go spare.
            AssignList(move->m_easeCurves, tv.m_easeCurves);
            move->easeType = tv.easeType;
            move->loopType = tv.loopType;
        } else {
            Log::Error("Object " + obj->name + " is missing a TweenMove component");
        }
    }
    // Independent of the move above, so a copy can take either motion, both or neither. A missing
    // component is logged, and the obstacle stays in place.
    if (tv.useCustomTweenRotate) {
        if (auto* rotate = obj->GetComponent<TweenRotate>()) {
            rotate->rotationSpeed = tv.rotationSpeed;
            rotate->axis = tv.axis;
        } else {
            Log::Error("Object " + obj->name + " is missing a TweenRotate component");
        }
    }
    return obj;
}

// Reports the state of the generator found in the given world and writes nothing when there is
// none.
void LevelGenerator::WriteReport(World& world, const ReportWriter& write) {
    const LevelGenerator* g = world.FindObjectOfType<LevelGenerator>(true);
    if (!g) return;
    write("generator.targetDistance", g->targetDistance);
    write("generator.targetPosition", nlohmann::json::array({g->targetPosition.x, g->targetPosition.y, g->targetPosition.z}));
    // Placement removes the points it uses, so this counts the ones still free.
    write("generator.spawnPointsLeft", static_cast<int>(g->spawnPoints.size()));
    // Clones take their template's name, so the name is the kind.
    nlohmann::json kinds = nlohmann::json::object();
    int obstacles = 0;
    if (g->obstacleParent)
        for (const Transform* child : g->obstacleParent->children()) {
            // Children cleared by a new layout stay attached until the frame ends; counting them
            // would mix two layouts.
            if (child->gameObject().IsPendingDestroy()) continue;
            // The default of 0 starts the count for a name seen for the first time.
            kinds[child->gameObject().name] = kinds.value(child->gameObject().name, 0) + 1;
            ++obstacles;
        }
    write("generator.obstacles", obstacles);
    write("generator.obstaclesByKind", kinds);
    int groups = 0;
    if (g->bonusParent)
        for (const Transform* child : g->bonusParent->children())
            if (!child->gameObject().IsPendingDestroy()) ++groups;
    write("generator.bonusGroups", groups);
    // Counts entries, not layouts: a target with a board adds two.
    write("generator.placedTargets", static_cast<int>(g->placedTargets.size()));
}

} // namespace sb
