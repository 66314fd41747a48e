/*
 * Wires the game into the engine, in three stages within one function. First it fills the static
 * hooks through which some components reach the keyboard, the renderer and the camera. Then it
 * hands over the address of each system's report function. Last it calls StaticClass on the game's
 * types. The hooks are only stored here and run later, whenever a component calls them, so each
 * one looks up its renderer or camera at that moment.
 */
#include "game/GameModule.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/audio/AudioResponse.h"
#include "game/audio/SoundDirector.h"
#include "game/audio/SoundSwitch.h"
#include "game/flow/GameEvent.h"
#include "game/flow/GameEventTrigger.h"
#include "game/flow/GameManager.h"
#include "game/flow/InputController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/VictoryAnimationController.h"
#include "game/generation/BonusTarget.h"
#include "game/generation/BonusTargetGroup.h"
#include "game/generation/CameraOpacityOverride.h"
#include "game/generation/GeneratedObject.h"
#include "game/generation/GeneratedTarget.h"
#include "game/generation/LevelDifficulty.h"
#include "game/generation/LevelGenerator.h"
#include "game/generation/ObstacleEnablerDisabler.h"
#include "game/generation/OrientationDetector.h"
#include "game/generation/TrackSpawner.h"
#include "game/generation/TriggerableObstacle.h"
#include "game/generation/TweenFade.h"
#include "game/generation/TweenMove.h"
#include "game/generation/TweenRotate.h"
#include "game/generation/TweenScale.h"
#include "game/look/BlobShadow.h"
#include "game/look/ImpactEffects.h"
#include "game/look/LevelTheme.h"
#include "game/look/Theme.h"
#include "game/hints/FirstPlayHints.h"
#include "game/projectile/Bullet.h"
#include "game/projectile/CameraShake.h"
#include "game/projectile/Shuriken.h"
#include "game/records/BestRecords.h"
#include "game/services/Analytics.h"
#include "game/services/FacebookSDK.h"
#include "game/session/RunControls.h"
#include "game/share/Ghost.h"
#include "game/ui/ClickResponse.h"
#include "game/ui/ToggleResponse.h"
#include "game/ui/CollectiveAnimationHelper.h"
#include "game/ui/CountIn.h"
#include "game/ui/Fader.h"
#include "game/ui/GameplayObjectiveDotController.h"
#include "game/ui/GameplayScreen.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/LevelFailedScreen.h"
#include "game/ui/LivesDisplay.h"
#include "game/ui/ObjectiveDot.h"
#include "game/ui/SpeedParticleEffects.h"
#include "game/ui/TitleScreen.h"
#include "game/ui/UIFadeAnimation.h"
#include "game/ui/UIRotationAnimation.h"
#include "game/ui/UIScaleAnimation.h"
#include "game/ui/UIScreen.h"
#include "game/ui/UISlideAnimation.h"
#include "game/util/ReportSections.h"
#include "game/util/CameraFacingBillboard.h"
#include "game/util/EdgeCollider2D.h"
#include "game/util/FPSDisplay.h"
#include "game/util/RotateObject.h"
#include "game/util/ScreenEdgeCollider.h"

namespace sb {

// None of the hooks runs during this call, so no scene, camera or renderer has to exist yet. A
// hook that a component calls before this function has run would still hold whatever its class
// gave it.
void RegisterGameTypes() {
    // The keyboard test hook of level progression reads the engine's keys.
    LevelManager::spaceKeyDown = [] { return Input::GetKeyDown(Key::Space); };
    // The utility components ask the drawing layer through seams, so their tests can stand in for it.
    RotateObject::findRenderer = [](GameObject& g) -> Component* { return g.GetComponent<MeshRenderer>(); };
    // The cast is unchecked and holds only because findRenderer above returns nothing but a
    // MeshRenderer, so replace the two hooks together. It takes a reference, so the caller has to
    // rule out a null result from findRenderer first.
    RotateObject::isVisible = [](const Component& r) { return static_cast<const MeshRenderer&>(r).isVisible(); };
    // The camera is looked up on each call, so a change of main camera shows at the next one. With
    // no main camera the result is false and out stays untouched; the caller must test the result
    // before reading it.
    ScreenEdgeCollider::findMainCamera = [](ScreenEdgeCollider::MainCamera& out) {
        Camera* cam = Camera::main();
        if (!cam) return false;
        // These four values are copies taken now: after a resize or a switch of projection they
        // are out of date until the hook is called again. The conversion function below asks the
        // camera itself each time.
        out.orthographic = cam->orthographic;
        out.pixelWidth = cam->pixelWidth();
        out.pixelHeight = cam->pixelHeight();
        out.nearClipPlane = cam->nearClipPlane;
        // The function can be kept longer than this call, so it holds a Ref and tests it on each
        // use instead of keeping the bare pointer. When the Ref is empty the point comes back
        // unchanged: (540, 960, 0) stays (540, 960, 0), still in pixels and not in world units.
        out.screenToWorldPoint = [ref = Ref<Camera>(cam)](Vec3 p) { return ref ? ref->ScreenToWorldPoint(p) : p; };
        return true;
    };
    // Sections are passed without an object, so a report function that needs a component has to
    // find it itself, for example through the World it is given. Analytics is the one type here
    // with a section but no StaticClass call below.
    AddReportSection(&Bullet::WriteReport);
    AddReportSection(&LevelManager::WriteReport);
    AddReportSection(&LevelGenerator::WriteReport);
    AddReportSection(&Analytics::WriteReport);
    AddReportSection(&GameEvent::WriteReport);
    AddReportSection(&GameManager::WriteReport);
    AddReportSection(&UIScreen::WriteReport);
    AddReportSection(&CountIn::WriteReport);
    AddReportSection(&BestRecords::WriteReport);
    AddReportSection(&FirstPlayHints::WriteReport);
    AddReportSection(&SoundDirector::WriteReport);
    AddReportSection(&Ghost::WriteReport);
    AddReportSection(&RunControls::WriteReport);
    // The results are dropped: the calls are made for their effect. A new game type needs its
    // header above and its own line here.
    GameEvent::StaticClass();
    GameEventTrigger::StaticClass();
    LevelManager::StaticClass();
    VictoryAnimationController::StaticClass();
    InputController::StaticClass();
    Bullet::StaticClass();
    Shuriken::StaticClass();
    CameraShake::StaticClass();
    Ghost::StaticClass();
    RunControls::StaticClass();
    FacebookSDK::StaticClass();
    EdgeCollider2D::StaticClass();
    ScreenEdgeCollider::StaticClass();
    FPSDisplay::StaticClass();
    RotateObject::StaticClass();
    CameraFacingBillboard::StaticClass();
    BonusTarget::StaticClass();
    BonusTargetGroup::StaticClass();
    CameraOpacityOverride::StaticClass();
    LevelGenerator::StaticClass();
    LevelDifficulty::StaticClass();
    ObstacleEnablerDisabler::StaticClass();
    OrientationDetector::StaticClass();
    TrackSpawner::StaticClass();
    TriggerableObstacle::StaticClass();
    TweenMove::StaticClass();
    TweenRotate::StaticClass();
    TweenScale::StaticClass();
    TweenFade::StaticClass();
    GeneratedObject::StaticClass();
    GeneratedTarget::StaticClass();
    GameManager::StaticClass();
    // UIAnimation has no include of its own above; its declaration arrives through one of the
    // other headers.
    UIAnimation::StaticClass();
    UIFadeAnimation::StaticClass();
    UIRotationAnimation::StaticClass();
    UIScaleAnimation::StaticClass();
    UISlideAnimation::StaticClass();
    CollectiveAnimationHelper::StaticClass();
    UIScreen::StaticClass();
    TitleScreen::StaticClass();
    GameplayScreen::StaticClass();
    LevelCompleteScreen::StaticClass();
    LevelFailedScreen::StaticClass();
    GameplayObjectiveDotController::StaticClass();
    ObjectiveDot::StaticClass();
    Fader::StaticClass();
    SpeedParticleEffects::StaticClass();
    ClickResponse::StaticClass();
    ToggleResponse::StaticClass();
    CountIn::StaticClass();
    Theme::StaticClass();
    LevelTheme::StaticClass();
    BlobShadow::StaticClass();
    ImpactEffects::StaticClass();
    LivesDisplay::StaticClass();
    BestRecords::StaticClass();
    FirstPlayHints::StaticClass();
    // The base class, the engine's ClickListener, gets no line in this list.
    AudioResponse::StaticClass();
    SoundDirector::StaticClass();
    SoundSwitch::StaticClass();
}

} // namespace sb
