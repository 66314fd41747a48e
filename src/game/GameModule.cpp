#include "game/GameModule.h"

#include "engine/scene/World.h"
#include "game/flow/GameEvent.h"
#include "game/flow/GameEventTrigger.h"
#include "game/flow/LevelManager.h"
#include "game/flow/VictoryAnimationController.h"
#include "game/util/CameraFacingBillboard.h"
#include "game/util/EdgeCollider2D.h"
#include "game/util/FPSDisplay.h"
#include "game/util/RotateObject.h"
#include "game/util/ScreenEdgeCollider.h"

namespace sb {

void RegisterGameTypes() {
    GameEvent::StaticClass();
    GameEventTrigger::StaticClass();
    LevelManager::StaticClass();
    VictoryAnimationController::StaticClass();
    EdgeCollider2D::StaticClass();
    ScreenEdgeCollider::StaticClass();
    FPSDisplay::StaticClass();
    RotateObject::StaticClass();
    CameraFacingBillboard::StaticClass();
}

void WriteGameReport(World& world, const ReportWriter& write) {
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
