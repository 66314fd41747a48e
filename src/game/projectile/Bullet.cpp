/*
 * Runs the carrier: its forward force, fever gauge, camera, column of blades and contacts, and the
 * cycle of levels. Awake fills the column and starts EndLevel, which hands over to StartLevel;
 * reaching a target starts EndLevel again, so play goes round. MoveBullet builds up `tapDuration`,
 * which the gauge and the camera read as "screen held". ObstacleHit takes a life, then either
 * promotes the next blade under a grace period or, at no lives, lets LoseLevelAfterContacts settle
 * the outcome. The front of `column` is the lead blade, and leadBlade, leadRenderer and
 * leadMaterial must change along with it.
 */
#include "game/projectile/Bullet.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/render/Animator.h"
#include "engine/render/RenderSettings.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/Analytics.h"
#include "game/generation/LevelGenerator.h"
#include "game/projectile/CameraShake.h"
#include "game/projectile/Shuriken.h"
#include "game/util/OptimizedFunc.h"

#include <nlohmann/json.hpp>

namespace sb {

SB_REGISTER(Bullet, Component)
void Bullet::Bind(ClassBinder<Bullet>& b) {
    b.Field<&Bullet::maxForwardForce>("maxForwardForce", "Forward force being applied to the bullet")
        .Range(100, 10000)
        .Header("Bullet variables")
        .Field<&Bullet::forwardForceIncrementCurve>("forwardForceIncrementCurve", "Curve in which the bullet slowly speeds up")
        .Field<&Bullet::maxTapDuration>("maxTapDuration", "Tap duration before maximum forward force")
        .Range(0, 10)
        .Field<&Bullet::projectileLife>("projectileLife", "How many obstacle hits the projectile can take")
        .Range(1, 100) // one blade a life: the column is built and walked per blade
        .Field<&Bullet::collisionBreathTime>("collisionBreathTime",
                                             "How many seconds will give the bullet allowance to not collide with obstacles")
        .Range(0, 10)
        .Field<&Bullet::breathTimeOpacity>("breathTimeOpacity", "Opacity of bullet during breath time")
        .Range(0, 1)
        .Field<&Bullet::feverIncrement>("feverIncrement", "Fever increase when holding screen")
        .Range(0, 100)
        .Header("Fever mode variables")
        .Field<&Bullet::feverDecrement>("feverDecrement", "Fever decrease when not holding screen")
        .Range(0, 100)
        .Field<&Bullet::maxFeverValue>("maxFeverValue", "Maximum fever")
        .Range(100, 1000)
        .Field<&Bullet::feverModeDuration>("feverModeDuration", "Fever mode active time in seconds")
        .Range(1, 30)
        .Field<&Bullet::maxFOV>("maxFOV")
        .Range(1, 100)
        .Header("Camera variables")
        .Field<&Bullet::minFOV>("minFOV")
        .Range(1, 100)
        .Field<&Bullet::collisionShakeIntensity>("collisionShakeIntensity", "Shake intensity when colliding on obstacles")
        .Range(0, 10)
        .Field<&Bullet::collisionShakeDuration>("collisionShakeDuration", "Duration of shake when colliding on obstacles")
        .Range(0, 10)
        .Field<&Bullet::levelFailedPromptWaitTime>("levelFailedPromptWaitTime",
                                                   "How many seconds to wait before level failed screen is showed")
        .Range(0, 10)
        .Field<&Bullet::nextProjectileScaleMulti>("nextProjectileScaleMulti")
        .Field<&Bullet::rb>("rb").Required()
        .Field<&Bullet::camParent>("camParent").Required()
        .Field<&Bullet::camTransform>("camTransform").Required()
        .Field<&Bullet::camScript>("camScript").Required()
        .Field<&Bullet::camShake>("camShake").Required()
        .Field<&Bullet::plane>("plane").Required()
        .Field<&Bullet::projectile>("projectile").Required()
        .Field<&Bullet::standardProjectileMat>("standardProjectileMat").Required()
        .Field<&Bullet::transparentProjectile>("transparentProjectile").Required()
        .Field<&Bullet::levelGenerator>("levelGenerator").Required()
        .Field<&Bullet::obstacleLayerName>("obstacleLayerName").LayerName()
        .Field<&Bullet::treasureLayerName>("treasureLayerName").LayerName()
        .Field<&Bullet::targetLayerName>("targetLayerName").LayerName()
        .Field<&Bullet::projectileLayerName>("projectileLayerName").LayerName()
        .Field<&Bullet::bonusLayerName>("bonusLayerName").LayerName()
        .Field<&Bullet::dangerState>("dangerState")
        .Private()
        .Field<&Bullet::safeState>("safeState")
        .Private()
        .Field<&Bullet::levelFailedState>("levelFailedState")
        .Private()
        .Field<&Bullet::gameOverState>("gameOverState")
        .Private()
        .Field<&Bullet::nextLevel>("nextLevel")
        .Field<&Bullet::obstacleHitEvent>("obstacleHitEvent")
        .Private()
        .Field<&Bullet::levelCompleteState>("levelCompleteState")
        .Private()
        .Field<&Bullet::nearMissEvent>("nearMissEvent")
        .Private()
        .Operation("MoveBullet", &Bullet::MoveBullet)
        .Operation("StopBullet", &Bullet::StopBullet)
        .Operation("SwitchOrientation", &Bullet::SwitchOrientation);
}

void Bullet::Awake() {
    Analytics::Initialize();
    // Taken before anything can cost a life: SpawnProjectiles fills the column up to this count,
    // and StartLevel resets projectileLife to it.
    origLife = projectileLife;
    column.reserve(static_cast<size_t>(std::max(origLife, 0)) + 1);
    SpawnProjectiles();
    // The first level comes in by the same road as the later ones: 1.5 s of EndLevel, then
    // StartLevel. While isFirstLoad is set, EndLevel leaves the time scale alone.
    StartRoutine(EndLevel(1.5f));
    startPos = transform().position();
    if (camParent) cameraOffset = camParent->position() - transform().position();
    else Log::Error("Bullet missing camParent");
}

// Tops the column up instead of rebuilding it. With origLife 3 and one blade left, the loop starts
// at 1 and adds ranks 1 and 2; a full column gets nothing. A template without the needed
// components ends the loop at its first clone.
void Bullet::SpawnProjectiles() {
    if (!projectile) {
        Log::Error("Bullet missing projectile template");
        return;
    }
    for (int i = static_cast<int>(column.size()); i < origLife; ++i) {
        GameObject* clone = World::Current().Instantiate(*projectile, &transform());
        auto* blade = clone->GetComponent<Shuriken>();
        auto* renderer = clone->GetComponent<MeshRenderer>();
        if (!blade || !renderer) {
            Log::Error("Bullet projectile template needs a Shuriken and a MeshRenderer");
            Destroy(clone);
            return;
        }
        blade->parentRB = rb;
        blade->parentScript = this;
        blade->parentTransform = &transform();
        // On a refill the surviving lead is still referenced here, so new spare blades do not
        // displace it.
        if (!leadBlade) leadBlade = blade;
        if (LevelGenerator* g = levelGenerator.Get(); g && !g->shuriken) g->shuriken = &clone->transform();
        if (!leadRenderer) {
            leadRenderer = renderer;
            leadMaterial = renderer->material();
        }
        blade->spawnHeirarchy = i;
        column.emplace_back(clone);
        if (i == 0) {
            // Kept from the unshrunk first blade, since a spare promoted later has been scaled
            // down and needs the full size back.
            origProjectileScale = clone->transform().localScale();
        } else {
            if (transparentProjectile) renderer->SetMaterial(transparentProjectile.Get());
            // Each rank shrinks by a further factor: at a multiplier of 0.8, rank 2 gets 0.8 × 0.8
            // = 0.64 of the template's scale.
            clone->transform().SetLocalScale(clone->transform().localScale() * (std::pow(nextProjectileScaleMulti, static_cast<float>(i))));
            // A spare blade takes the lead at a hit, in the middle of play: it gets its own
            // material copy then, made ready here.
            renderer->PrepareCopy(standardProjectileMat ? standardProjectileMat.Get() : renderer->sharedMaterial.Get());
        }
        // A blade dropped at a hit gets a body of its own.
        clone->ReserveComponents(clone->Components().size() + 1);
    }
}

// Promotes whatever now stands at the front of the column, so the old lead must already be out of
// it. The new lead gets full size, the standard material and working colliders; then the ranks are
// numbered again from 0.
void Bullet::SwitchProjectile() {
    // Blades destroyed by someone else have no place in the column.
    std::erase_if(column, [](const Ref<GameObject>& g) { return !g; });
    if (column.empty()) {
        Log::Error("Bullet.SwitchProjectile with no blade left");
        return;
    }
    GameObject& lead = *column[0];
    // Must come before the loop at the end, which scales the spares from the lead's current size.
    lead.transform().SetLocalScale(origProjectileScale);
    auto* renderer = lead.GetComponent<MeshRenderer>();
    auto* blade = lead.GetComponent<Shuriken>();
    if (renderer && standardProjectileMat) renderer->SetMaterial(standardProjectileMat.Get());
    leadBlade = blade;
    leadRenderer = renderer;
    // Read after SetMaterial, so that it belongs to the new look. CollisionBreathingTime restores
    // the opacity through this reference, and the blink puts this material back on the renderer.
    leadMaterial = renderer ? renderer->material() : nullptr;
    if (LevelGenerator* g = levelGenerator.Get()) g->shuriken = &lead.transform();
    if (blade) {
        if (blade->sphereCol) blade->sphereCol->SetEnabled(true);
        if (blade->meshCol) blade->meshCol->SetEnabled(true);
    }
    for (size_t i = 0; i < column.size(); ++i) {
        GameObject& g = *column[i];
        if (auto* s = g.GetComponent<Shuriken>()) s->spawnHeirarchy = static_cast<int>(i);
        if (i >= 1)
            g.transform().SetLocalScale(lead.transform().localScale() * std::pow(nextProjectileScaleMulti, static_cast<float>(i)));
    }
}

// Pushes for one frame of holding and lengthens the hold; StopBullet is what sets the hold back to
// 0. With no lives left it does nothing, so a lost level cannot be driven on.
void Bullet::MoveBullet() {
    if (projectileLife < 1) return;
    if (!rb) {
        if (!reportedNoBody) Log::Error("Bullet missing rb");
        reportedNoBody = true;
        return;
    }
    float f = maxForwardForce * forwardForceIncrementCurve.Evaluate(HoldFraction());
    if (onFeverMode) f *= 1.15f;
    // With a maximum of 1000, the curve at 0.5 and a frame of 0.02 s, this is 1000 × 0.5 × 0.02 ×
    // 10 = 100, or 115 in fever mode.
    rb->AddForce(transform().forward() * f * Time::deltaTime * 10.0f, ForceMode::Force);
    tapDuration += Time::deltaTime;
    // The hit mark lasts until the screen is held after the hit's shake.
    if (collided && !(camShake && camShake->isShaking)) collided = false;
    StartRoutine(UpdateDistanceTravelled());
}

// Ends the hold without braking: the body keeps its speed, less what drag takes. From then on
// FixedUpdate drains a positive gauge and the camera heads for minFOV.
void Bullet::StopBullet() { tapDuration = 0; }

void Bullet::SwitchOrientation(bool isHorizontal) {
    if (Shuriken* s = leadBlade.Get()) s->SwitchOrientation(isHorizontal);
}

void Bullet::FixedUpdate() {
    if (projectileLife < 1) return;
    // No clamp: the gauge may dip below zero.
    if ((onFeverMode || !(tapDuration > 0)) && GameManager::fever > 0) GameManager::fever -= feverDecrement;
    Vec3 here = transform().position();
    if (Transform* p = plane.Get()) {
        Vec3 pp = p->position();
        // The plane follows the carrier along z only and keeps its own x and y, so sideways or
        // vertical movement does not drag it along.
        p->SetPosition({pp.x, pp.y, here.z});
    }
    if (Transform* rig = camParent.Get()) rig->SetPosition(here + cameraOffset);
}

// Counts the straight-line distance from the start position in whole units. Only MoveBullet starts
// it, so neither the count nor the gauge rises while the screen is released.
Routine Bullet::UpdateDistanceTravelled() {
    // At most one count waits for each physics tick.
    if (waitingForPhysicsTick || isGameOver) co_return;
    waitingForPhysicsTick = true;
    co_await WaitFixedStep{};
    const float sq = OptimizedFunc::SqrDistance(transform().position(), startPos);
    float counted = static_cast<float>(distanceTravelled);
    // Only a new farthest point counts, so being knocked back never lowers the total. Comparing
    // squares saves the root when there is no progress.
    if (sq > counted * counted) {
        float distance = std::sqrt(sq);
        // std::rint rounds halves to the even neighbour in the default rounding mode.
        distanceTravelled += static_cast<int>(std::rint(distance - counted));
        // Rises once per tick with progress, whatever its size: 10.3 against a count of 10 adds 0
        // to the distance but still adds feverIncrement.
        if (!onFeverMode) GameManager::fever += feverIncrement;
    }
    waitingForPhysicsTick = false;
}

void Bullet::LateUpdate() { UpdateCameraMovement(); }

// Reads the view angle from the camera on camTransform and writes it to camScript. Each frame
// covers part of the way left from the current angle, so the movement eases instead of running at
// an even speed.
void Bullet::UpdateCameraMovement() {
    Camera* reader = camTransform ? camTransform->gameObject().GetComponent<Camera>() : nullptr;
    Camera* writer = camScript.Get();
    if (!reader || !writer) {
        if (!reportedNoCamera) Log::Error(reader ? "Bullet missing camScript" : "Bullet missing a Camera on camTransform");
        reportedNoCamera = true;
        return;
    }
    float current = reader->fieldOfView;
    bool held = tapDuration > 0;
    float target = held ? maxFOV : minFOV;
    float rate = held ? 7.0f : 14.0f;
    // With the curve at 1 and a frame of 0.01 s, t is 0.07 while held and 0.14 after release, so
    // the view narrows faster than it widens.
    float t = forwardForceIncrementCurve.Evaluate(HoldFraction()) * Time::deltaTime * rate;
    writer->fieldOfView = SmoothStep(current, target, t);
}

const EnumInfo& EnumInfoOf(DelayType) {
    static const EnumInfo info =
        MakeEnumInfo<DelayType>("DelayType", {{"LevelFailed", DelayType::LevelFailed}, {"LevelComplete", DelayType::LevelComplete}});
    return info;
}

// Sets one switch for the whole pair of layers, not for a single blade. It is no counter: level
// end, level start and the grace period each set it outright.
void Bullet::SetProjectileContacts(bool collide) {
    const int a = Layers::NameToLayer(projectileLayerName);
    const int b = Layers::NameToLayer(obstacleLayerName);
    if (a < 0 || b < 0) {
        if (!reportedNoLayers)
            Log::Error("Bullet: no layer named \"" + (a < 0 ? projectileLayerName : obstacleLayerName) +
                       "\" (projectileLayerName / obstacleLayerName)");
        reportedNoLayers = true;
        return;
    }
    Layers::IgnoreLayerCollision(a, b, !collide);
}

// Brings the carrier to a halt and closes the fog in, then starts the next level over half the
// time: 1.5 s here leads to 0.75 s there. Time is counted unscaled because the loop itself slows
// the time scale.
Routine Bullet::EndLevel(float time) {
    float elapsed = 0;
    const float startDrag = rb ? rb->drag : 0.0f;
    // The loop leaves the body at a drag of 200, so the normal value has to be kept here for
    // StartLevel to return to.
    endDrag = startDrag;
    Analytics::NewProgressionEvent(GAProgressionStatus::Complete, "game", finishedDistance);
    SetProjectileContacts(false);
    // The comparison includes equality, so even a time of 0 makes one pass, with t at 1, and the
    // end values are set.
    while (elapsed <= time) {
        elapsed += Time::unscaledDeltaTime;
        // Lerp clamps, so the step past the end lands exactly on the end values.
        const float t = time > 0 ? elapsed / time : 1.0f;
        if (!isFirstLoad) Time::timeScale = Lerp(0.6f, 0.35f, t);
        if (rb) rb->drag = Lerp(startDrag, 200.0f, t);
        RenderSettings::fogEndDistance = Lerp(400.0f, 50.0f, t);
        co_await WaitEndOfFrame{};
    }
    isFirstLoad = false;
    StartRoutine(StartLevel(time * 0.5f));
}

// Restores lives and blades, reopens contacts, has the level laid out and then eases play back in.
// It relies on EndLevel having stored endDrag.
Routine Bullet::StartLevel(float time) {
    // ObstacleHit ignores every contact while this is set, so hits count again only from here on.
    targetSliced = false;
    projectileLife = origLife;
    Raise(safeState);
    finishedDistance = distanceTravelled;
    // Must follow the hits of the last level, not precede them: it replaces only the blades
    // missing from the column, and the surviving lead stays in front.
    SpawnProjectiles();
    Analytics::NewProgressionEvent(GAProgressionStatus::Start, "game");
    float elapsed = 0;
    const float startDrag = endDrag;
    SetProjectileContacts(true);
    ++startedLevels;
    if (LevelGenerator* g = levelGenerator.Get()) {
        if (LevelManager::activeBonusRound) g->GenerateBonusRound();
        else g->GenerateLevel();
    } else {
        Log::Error("Bullet missing levelGenerator: no layout was laid out");
    }
    while (elapsed <= time) {
        elapsed += Time::unscaledDeltaTime;
        const float t = time > 0 ? elapsed / time : 1.0f;
        // Time scale and fog pick up at the values where EndLevel stops, 0.35 and 50. Drag starts
        // at 100, half of where it ended, and falls to the normal value.
        Time::timeScale = Lerp(0.35f, 1.0f, t);
        if (rb) rb->drag = Lerp(100.0f, startDrag, t);
        RenderSettings::fogEndDistance = Lerp(50.0f, 400.0f, t);
        co_await WaitEndOfFrame{};
    }
}

void Bullet::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider) return;
    GameObject& other = collision.collider->gameObject();
    const std::string& layer = Layers::LayerToName(other.layer());
    if (layer.empty()) return;
    if (layer == obstacleLayerName) ObstacleHit();
    else if (layer == treasureLayerName) Log::Info("collide with treasure");
    else if (layer == targetLayerName) TargetReached(other);
    // The bonus layer, and any other, does nothing here.
}

void Bullet::OnCollisionStay(const Collision& collision) {
    // A contact strikes when it begins, unless fever mode or the grace period passes it
    // over. The carrier cannot leave an obstacle sideways, so the blade may still be
    // pressed against one when they are over: it strikes then, or the carrier would stay
    // pinned there with the level never ending. (After any strike the grace period drops
    // the contact, so one that cost a life does not come back here.)
    if (onFeverMode || onBreathTime || projectileLife < 1 || !collision.collider) return;
    if (Layers::LayerToName(collision.collider->gameObject().layer()) == obstacleLayerName) ObstacleHit();
}

void Bullet::OnTriggerEnter(Collider& other) {
    // ObstacleHit sets this mark and MoveBullet clears it, so a bonus trigger touched right after
    // a hit does not turn the blade.
    if (collided) return;
    const std::string& layer = Layers::LayerToName(other.gameObject().layer());
    if (layer.empty() || layer == obstacleLayerName || layer == treasureLayerName || layer == targetLayerName) return;
    if (layer == bonusLayerName) SwitchOrientation(true);
}

void Bullet::Shake(float intensity) {
    if (CameraShake* shake = camShake.Get()) shake->Shake(collisionShakeDuration, intensity);
    else if (!reportedNoShake) {
        Log::Error("Bullet missing camShake");
        reportedNoShake = true;
    }
}

// Starting with 3 lives, the first hit leaves 2, swaps the lead blade and knocks the carrier back.
// The second leaves 1, swaps again and raises dangerState. The third leaves 0 and starts the loss.
// In fever mode a hit shakes the camera and costs no life.
void Bullet::ObstacleHit() {
    // The grace routine sets onBreathTime as soon as it is started, so a second obstacle touched
    // in the same step does not take another life.
    if (onBreathTime || targetSliced) return;
    Raise(obstacleHitEvent);
    if (onFeverMode) {
        Shake(collisionShakeIntensity);
        // Centred on the blade template: only a carrier within 5 units of it is pushed.
        if (rb && projectile) rb->AddExplosionForce(100000.0f, projectile->transform().position(), 5.0f);
    } else {
        --projectileLife;
        Shake(2.0f * collisionShakeIntensity);
        // At the last life the blade is not dropped: the carrier keeps it, which lets
        // LoseLevelAfterContacts forgive the hit with a blade still in place.
        if (projectileLife > 0) {
            // Its first step runs now, on the lead blade about to be dropped.
            StartRoutine(CollisionBreathingTime(collisionBreathTime));
            DropLeadBlade();
            if (!column.empty()) SwitchProjectile();
        }
    }
    collided = true;
    // The knock-back also applies in fever mode. It lacks MoveBullet's deltaTime × 10, so at a
    // frame of 0.02 s it is 5 times one ordinary push.
    if (projectileLife >= 2) {
        if (rb)
            rb->AddForce(-transform().forward() * maxForwardForce * forwardForceIncrementCurve.Evaluate(HoldFraction()),
                         ForceMode::Force);
        return;
    }
    if (projectileLife == 0) {
        StartRoutine(LoseLevelAfterContacts());
    } else if (projectileLife == 1 && !onFeverMode) {
        Raise(dangerState);
    }
}

// The step's other contacts come first: a target sliced in the same step as the last hit
// wins, so the player who reached it gets the level, whichever contact was told first.
// (A routine begun in a contact handler resumes after that step's notifications.)
Routine Bullet::LoseLevelAfterContacts() {
    co_await WaitFixedStep{};
    if (targetSliced) {
        projectileLife = 1; // the hit is forgiven: the level ends with the lead blade still on
        co_return;
    }
    Raise(gameOverState);
    // Stops UpdateDistanceTravelled from counting while the body drifts on.
    isGameOver = true;
    Time::timeScale = 0.2f;
    if (rb) rb->constraints = RigidbodyConstraints::None;
    // The camera still updates after the loss, so ending the hold here sends the view back to
    // minFOV.
    tapDuration = 0;
    // AddDelay waits in real seconds, so the slow motion set above does not put off the failed
    // prompt.
    StartRoutine(AddDelay(levelFailedPromptWaitTime, DelayType::LevelFailed));
}

// Takes the front blade off the carrier and leaves the next one in front, but does not prepare it;
// SwitchProjectile has to follow. Until then the generator has no blade to refer to. The dropped
// blade is not destroyed here.
void Bullet::DropLeadBlade() {
    std::erase_if(column, [](const Ref<GameObject>& g) { return !g; });
    if (column.empty()) return;
    GameObject& lead = *column.front();
    column.erase(column.begin());
    if (LevelGenerator* g = levelGenerator.Get()) g->shuriken = nullptr;
    // Out of the column, a dart under way ends at its next step (a roll of the
    // carrier that this blade began still finishes); physics alone moves it.
    lead.transform().SetParent(nullptr, true);
    auto* body = lead.GetComponent<Rigidbody>();
    // SpawnProjectiles reserved room for this one extra component when it made the blade.
    if (!body) body = lead.AddComponent<Rigidbody>();
    // Starting at the carrier's velocity, the loose blade flies on from the hit instead of hanging
    // where it came off.
    if (rb) body->SetVelocity(rb->velocity());
}

void Bullet::TargetReached(GameObject& target) {
    // Set before anything else: from here obstacle hits are ignored, and a loss already waiting on
    // this physics step is called off.
    targetSliced = true;
    SwitchOrientation(true);
    if (auto* animator = target.GetComponent<Animator>()) animator->SetTrigger("Slice");
    else Log::Error("Target \"" + target.name + "\" has no Animator to slice");
    // With its collider off, the target cannot be struck a second time and complete the level
    // twice.
    if (auto* box = target.GetComponent<BoxCollider>()) box->SetEnabled(false);
    ++completedLevels;
    StartRoutine(EndLevel(1.5f));
    // At 0.75 s, this event falls about halfway through EndLevel's 1.5 s. nextLevel is raised at
    // once, before StartLevel has the new level laid out.
    StartRoutine(AddDelay(0.75f, DelayType::LevelComplete));
    Raise(nextLevel);
}

// Opens and closes the grace period after a hit. The faded material is that of the blade about to
// be dropped; its original opacity stays in this routine and is given to the new lead at the end.
Routine Bullet::CollisionBreathingTime(float time) {
    SetProjectileContacts(false);
    // Must be set before the blink starts, since that loop runs only while it is true.
    onBreathTime = true;
    float origOpacity = 1.0f;
    if (Material* m = leadMaterial.Get()) {
        Rgba c = m->GetColor("_TopColor");
        origOpacity = c.a;
        c.a = origOpacity * breathTimeOpacity;
        m->SetColor("_TopColor", c);
    }
    StartRoutine(BreathingTimeVisualCue(0.25f));
    co_await WaitSeconds{time};
    SetProjectileContacts(true);
    // From here a blade still pressed against an obstacle is struck through OnCollisionStay.
    onBreathTime = false;
    // By now the lead blade is the one that took over.
    if (Material* m = leadMaterial.Get()) {
        Rgba c = m->GetColor("_TopColor");
        c.a = origOpacity;
        m->SetColor("_TopColor", c);
    }
}

Routine Bullet::BreathingTimeVisualCue(float time) {
    // The renderer is read afresh at each step: the first phase falls on the dropped blade.
    while (onBreathTime) {
        if (MeshRenderer* r = leadRenderer.Get()) r->SetMaterial(transparentProjectile.Get());
        co_await WaitRealSeconds{time};
        if (MeshRenderer* r = leadRenderer.Get()) r->SetMaterial(leadMaterial.Get());
        co_await WaitRealSeconds{time * 0.5f};
    }
}

Routine Bullet::AddDelay(float time, DelayType delayType) {
    co_await WaitRealSeconds{time};
    Raise(delayType == DelayType::LevelFailed ? levelFailedState : levelCompleteState);
}

namespace {
nlohmann::json ToJson(Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }
} // namespace

// Only reads state. The fever, time scale and fog values are shared ones and are written even when
// there is no Bullet; the velocity, lead blade and camera entries are left out when their object
// is absent.
void Bullet::WriteReport(World& world, const ReportWriter& write) {
    if (const Bullet* b = world.FindObjectOfType<Bullet>(true)) {
        write("bullet.position", ToJson(b->transform().position()));
        if (b->rb) write("bullet.velocity", ToJson(b->rb->velocity()));
        write("bullet.totalDistanceTravelled", b->totalDistanceTravelled());
        write("bullet.projectileLife", b->projectileLife);
        write("bullet.blades", static_cast<int>(b->projectiles().size()));
        write("bullet.gameOver", b->gameOver());
        write("bullet.onBreathTime", b->onBreathTime);
        write("bullet.levelsStarted", b->levelsStarted());
        write("bullet.levelsCompleted", b->levelsCompleted());
        write("bullet.totalFinishedDistance", b->totalFinishedDistance());
        if (const Shuriken* lead = b->projectileScript()) {
            write("bullet.leadBladeLocalPosition", ToJson(lead->transform().localPosition()));
            write("bullet.leadBladeRankPosition", ToJson(lead->RankPosition()));
        }
    }
    write("fever", GameManager::fever);
    write("timeScale", Time::timeScale);
    write("fogEndDistance", RenderSettings::fogEndDistance);
    if (const Camera* cam = Camera::main()) write("camera.fieldOfView", cam->fieldOfView);
}

} // namespace sb
