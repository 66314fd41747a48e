#include "game/projectile/Bullet.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/flow/GameManager.h"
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
        .Field<&Bullet::rb>("rb")
        .Field<&Bullet::camParent>("camParent")
        .Field<&Bullet::camTransform>("camTransform")
        .Field<&Bullet::camScript>("camScript")
        .Field<&Bullet::camShake>("camShake")
        .Field<&Bullet::plane>("plane")
        .Field<&Bullet::projectile>("projectile")
        .Field<&Bullet::standardProjectileMat>("standardProjectileMat")
        .Field<&Bullet::transparentProjectile>("transparentProjectile")
        .Field<&Bullet::obstacleLayerName>("obstacleLayerName")
        .Field<&Bullet::treasureLayerName>("treasureLayerName")
        .Field<&Bullet::targetLayerName>("targetLayerName")
        .Field<&Bullet::projectileLayerName>("projectileLayerName")
        .Field<&Bullet::bonusLayerName>("bonusLayerName")
        .Field<&Bullet::dangerState>("dangerState")
        .Private()
        .Field<&Bullet::safeState>("safeState")
        .Private()
        .Field<&Bullet::levelFailedState>("levelFailedState")
        .Private()
        .Field<&Bullet::gameOverState>("gameOverState")
        .Private()
        .Field<&Bullet::nextLevel>("nextLevel")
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
    origProjectileLife = projectileLife;
    column.reserve(static_cast<size_t>(std::max(origProjectileLife, 0)) + 1);
    SpawnProjectiles();
    startPos = transform().position();
    if (camParent) cameraOffset = camParent->position() - transform().position();
    else Log::Error("Bullet missing camParent");
}

void Bullet::SpawnProjectiles() {
    if (!projectile) {
        Log::Error("Bullet missing projectile template");
        return;
    }
    for (int i = static_cast<int>(column.size()); i < origProjectileLife; ++i) {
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
        if (!leadBlade) leadBlade = blade;
        if (!leadRenderer) {
            leadRenderer = renderer;
            leadMaterial = renderer->material();
        }
        blade->spawnHeirarchy = i;
        column.emplace_back(clone);
        if (i == 0) {
            origProjectileScale = clone->transform().localScale;
        } else {
            if (transparentProjectile) renderer->SetMaterial(transparentProjectile.Get());
            clone->transform().localScale *= std::pow(nextProjectileScaleMulti, static_cast<float>(i));
        }
    }
}

void Bullet::SwitchProjectile() {
    // Blades destroyed by someone else have no place in the column.
    std::erase_if(column, [](const Ref<GameObject>& g) { return !g; });
    if (column.empty()) {
        Log::Error("Bullet.SwitchProjectile with no blade left");
        return;
    }
    GameObject& lead = *column[0];
    lead.transform().localScale = origProjectileScale;
    auto* renderer = lead.GetComponent<MeshRenderer>();
    auto* blade = lead.GetComponent<Shuriken>();
    if (renderer && standardProjectileMat) renderer->SetMaterial(standardProjectileMat.Get());
    leadBlade = blade;
    leadRenderer = renderer;
    leadMaterial = renderer ? renderer->material() : nullptr;
    if (blade) {
        if (blade->sphereCol) blade->sphereCol->SetEnabled(true);
        if (blade->meshCol) blade->meshCol->SetEnabled(true);
    }
    for (size_t i = 0; i < column.size(); ++i) {
        GameObject& g = *column[i];
        if (auto* s = g.GetComponent<Shuriken>()) s->spawnHeirarchy = static_cast<int>(i);
        if (i >= 1)
            g.transform().localScale = lead.transform().localScale * std::pow(nextProjectileScaleMulti, static_cast<float>(i));
    }
}

void Bullet::MoveBullet() {
    if (projectileLife < 1) return;
    if (!rb) {
        if (!reportedNoBody) Log::Error("Bullet missing rb");
        reportedNoBody = true;
        return;
    }
    float f = maxForwardForce * forwardForceIncrementCurve.Evaluate(HoldFraction());
    if (onFeverMode) f *= 1.15f;
    rb->AddForce(transform().forward() * f * Time::deltaTime * 10.0f, ForceMode::Force);
    tapDuration += Time::deltaTime;
    StartRoutine(UpdateDistanceTravelled());
}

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
        p->SetPosition({pp.x, pp.y, here.z});
    }
    if (Transform* rig = camParent.Get()) rig->SetPosition(here + cameraOffset);
}

Routine Bullet::UpdateDistanceTravelled() {
    // At most one count waits for each physics tick.
    if (waitingForPhysicsTick || isGameOver) co_return;
    waitingForPhysicsTick = true;
    co_await WaitFixedStep{};
    const float sq = OptimizedFunc::SqrDistance(transform().position(), startPos);
    float counted = static_cast<float>(distanceTravelled);
    if (sq > counted * counted) {
        float distance = std::sqrt(sq);
        // std::rint rounds halves to the even neighbour in the default rounding mode.
        distanceTravelled += static_cast<int>(std::rint(distance - counted));
        if (!onFeverMode) GameManager::fever += feverIncrement;
    }
    waitingForPhysicsTick = false;
}

void Bullet::LateUpdate() { UpdateCameraMovement(); }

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
    float t = forwardForceIncrementCurve.Evaluate(HoldFraction()) * Time::deltaTime * rate;
    writer->fieldOfView = SmoothStep(current, target, t);
}

namespace {
nlohmann::json ToJson(Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }
} // namespace

void Bullet::WriteReport(World& world, const ReportWriter& write) {
    if (const Bullet* b = world.FindObjectOfType<Bullet>(true)) {
        write("bullet.position", ToJson(b->transform().position()));
        write("bullet.totalDistanceTravelled", b->totalDistanceTravelled());
        write("bullet.projectileLife", b->projectileLife);
        write("bullet.blades", static_cast<int>(b->projectiles().size()));
        if (const Shuriken* lead = b->projectileScript()) {
            write("bullet.leadBladeLocalPosition", ToJson(lead->transform().localPosition));
            write("bullet.leadBladeRankPosition", ToJson(lead->RankPosition()));
        }
    }
    write("fever", GameManager::fever);
    if (const Camera* cam = Camera::main()) write("camera.fieldOfView", cam->fieldOfView);
}

} // namespace sb
