#pragma once
#include <climits>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/GameEvent.h"
#include "game/generation/LevelGenerator.h"
#include "game/projectile/Bullet.h"
#include "game/util/ReportSections.h"

namespace sb {

// The scene's overseer of play: announces that the game has loaded, keeps the
// heads-up display current (progress bar, fever gauge, the bonus, danger and
// fever banners), turns a full gauge into fever mode, pauses and resumes, and
// goes home or restarts the level behind the screen flash and a scene reload.
class GameManager : public Component {
    SB_CLASS(GameManager)
public:
    static constexpr const char* kRestartingKey = "Restarting";
    static constexpr float kBonusBannerSeconds = 3;  // real seconds the bonus banner shows alone
    static constexpr float kGaugeBlinkPeriod = 0.25f; // scaled seconds per colour of the blink
    static constexpr float kFlashInTime = 0.5f, kFlashOutTime = 1.25f; // real seconds
    static constexpr Rgba kGaugeYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    static constexpr Rgba kGaugeOrange{1, 0.647f, 0, 1};

    // The heads-up display's part of the "ui" report: banners, bars, gauge, time scale.
    static void WriteReport(World& world, const ReportWriter& write);

    Ref<LevelGenerator> levelGenerator; // only its targetDistance is read
    Ref<GameObject> feverText, dangerText, bonusText; // banners, shown or hidden whole
    Ref<Text> scoreDisplay, scoreEndDisplay;
    Ref<Bullet> bullet;
    Ref<Image> feverBar;         // fill shows the gauge; its colour blinks in fever mode
    Ref<Slider> progressionBar;  // given the ratio of the way to the target
    bool inGameplay = false;     // set only through ToggleGameplayState
    float bonusTime = 0;         // real seconds the bonus banner has shown in this bonus round
    // The danger banner shows for dangerSeconds of game time after each lost life that leaves
    // fewer than two (and again when fever ends), fading out over its last dangerFadeSeconds.
    float dangerSeconds = 1.5f;
    float dangerFadeSeconds = 0.2f;
    float dangerTime = 0;        // game seconds since the last danger moment
    Rgba origGaugeColor{1, 1, 1, 1};

    // The fever gauge, one value for the process, kept across scene loads. The
    // carrier fills and decays it; a full gauge (Bullet::maxFeverValue) starts fever mode.
    static inline float fever = 0.0f;

    // Time scale 0 (paused) or exactly 1, then raises pauseToggledEvent [state]. While paused
    // the time scale is held at 0 at every frame end, so a slow-motion ramp of the carrier that
    // runs on real time cannot start the game again behind the pause panel.
    // Escape during play toggles it too, as the pause button and the resume button do.
    // Once the carrier has lost its last life nothing pauses (the failed screen follows).
    void TogglePause(bool state);
    bool IsPaused() const { return paused; }
    bool LevelLost() const { return bullet && bullet->gameOver(); }
    void ToggleGameplayState(bool state) { inGameplay = state; }
    // "Score: " and the carrier's distance; finds the carrier when the reference is empty.
    void UpdateScore();
    void UpdateScoreOnLevelEnd();
    // Outside fever mode, a gauge at or past its full mark raises feverMode and starts fever mode.
    void TriggerFeverIfReady();
    // Flash, then reload the first scene.
    void Home();
    // Stores the "Restarting" flag, then goes home the same way; the reloaded scene raises levelRestartedEvent.
    void RestartLevel();

    // "Restarting" in the settings store: true only when it holds 1.
    static bool RestartingLevel();
    static void SetRestartingLevel(bool value);

    // The progress bar's ratio: the distance of this level over its target distance, 0 while there is no target yet.
    float ProgressValue() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    Routine FeverModeDuration(float duration);
    Routine OscillateFeverGauge(float period);
    Routine HoldPause();
    void OnSceneLoaded();
    void UpdateBanners(const Bullet& carrier);
    void FadeDanger(GameObject& banner, float sinceDanger);

    Ref<GameEvent> preGameLoadedEvent;
    Ref<GameEvent> gameLoadedEvent;
    Ref<GameEvent> pauseToggledEvent;
    Ref<GameEvent> levelRestartedEvent;
    Ref<GameEvent> feverMode;
    Ref<GameEvent> normalMode;

    int loadedListener = 0;
    bool paused = false;
    bool holdingPause = false;
    bool reportedNoBullet = false;
    int lastLives = INT_MAX; // the first life count seen below two is a danger moment too
    float dangerAlpha = -1; // the banner text's authored opacity, read at the first fade
};

} // namespace sb
