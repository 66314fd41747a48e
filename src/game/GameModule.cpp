#include "game/GameModule.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/flow/GameEvent.h"
#include "game/flow/GameEventTrigger.h"
#include "game/flow/GameManager.h"
#include "game/flow/InputController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/VictoryAnimationController.h"
#include "game/projectile/Bullet.h"
#include "game/projectile/CameraShake.h"
#include "game/projectile/Shuriken.h"
#include "game/util/CameraFacingBillboard.h"
#include "game/util/EdgeCollider2D.h"
#include "game/util/FPSDisplay.h"
#include "game/util/RotateObject.h"
#include "game/util/ScreenEdgeCollider.h"

namespace sb {

void RegisterGameTypes() {
    // The keyboard test hook of level progression reads the engine's keys.
    LevelManager::spaceKeyDown = [] { return Input::GetKeyDown(Key::Space); };
    // The utility components ask the drawing layer through seams, so their tests can stand in for it.
    RotateObject::findRenderer = [](GameObject& g) -> Component* { return g.GetComponent<MeshRenderer>(); };
    RotateObject::isVisible = [](const Component& r) { return static_cast<const MeshRenderer&>(r).isVisible(); };
    ScreenEdgeCollider::findMainCamera = [](ScreenEdgeCollider::MainCamera& out) {
        Camera* cam = Camera::main();
        if (!cam) return false;
        out.orthographic = cam->orthographic;
        out.pixelWidth = cam->pixelWidth();
        out.pixelHeight = cam->pixelHeight();
        out.nearClipPlane = cam->nearClipPlane;
        out.screenToWorldPoint = [ref = Ref<Camera>(cam)](Vec3 p) { return ref ? ref->ScreenToWorldPoint(p) : p; };
        return true;
    };
    GameEvent::StaticClass();
    GameEventTrigger::StaticClass();
    LevelManager::StaticClass();
    VictoryAnimationController::StaticClass();
    InputController::StaticClass();
    Bullet::StaticClass();
    Shuriken::StaticClass();
    CameraShake::StaticClass();
    EdgeCollider2D::StaticClass();
    ScreenEdgeCollider::StaticClass();
    FPSDisplay::StaticClass();
    RotateObject::StaticClass();
    CameraFacingBillboard::StaticClass();
}

namespace {
nlohmann::json ToJson(Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }
} // namespace

void WriteGameReport(World& world, const ReportWriter& write) {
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
    if (const LevelManager* lm = world.FindObjectOfType<LevelManager>(true)) {
        write("levelManager.currentObjectivesCount", lm->currentObjectivesCount);
        write("levelManager.currentLevel", lm->currentLevel);
        write("levelManager.hasPlayed", lm->hasPlayed);
        write("levelManager.activeBonusRound", LevelManager::activeBonusRound);
        write("levelManager.levelNumber", lm->level.LevelNumber());
        write("levelManager.bonusLevel", lm->level.BonusLevel());
        write("levelManager.maxObjectives", lm->level.MaxObjectives());
    }
}

} // namespace sb
