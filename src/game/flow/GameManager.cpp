#include "game/flow/GameManager.h"

#include <algorithm>
#include <climits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/LevelManager.h"
#include "game/ui/Fader.h"

namespace sb {

SB_REGISTER(GameManager, Component)
void GameManager::Bind(ClassBinder<GameManager>& b) {
    b.Field<&GameManager::levelGenerator>("levelGenerator", "Its target distance sizes the progress bar")
        .Field<&GameManager::feverText>("feverText", "Fever banner")
        .Field<&GameManager::dangerText>("dangerText", "Danger banner")
        .Field<&GameManager::bonusText>("bonusText", "Bonus banner")
        .Field<&GameManager::preGameLoadedEvent>("preGameLoadedEvent")
        .Private()
        .Field<&GameManager::gameLoadedEvent>("gameLoadedEvent")
        .Private()
        .Field<&GameManager::pauseToggledEvent>("pauseToggledEvent")
        .Private()
        .Field<&GameManager::levelRestartedEvent>("levelRestartedEvent")
        .Private()
        .Field<&GameManager::feverMode>("feverMode")
        .Private()
        .Field<&GameManager::normalMode>("normalMode")
        .Private()
        .Field<&GameManager::scoreDisplay>("scoreDisplay")
        .Field<&GameManager::scoreEndDisplay>("scoreEndDisplay")
        .Field<&GameManager::bullet>("bullet").Required()
        .Field<&GameManager::feverBar>("feverBar", "Image whose fill shows the fever gauge")
        .Field<&GameManager::progressionBar>("progressionBar", "Slider given the ratio of the way to the target")
        .Field<&GameManager::inGameplay>("inGameplay")
        .Field<&GameManager::dangerSeconds>("dangerSeconds", "Game seconds the danger banner shows after a hit")
        .Range(0, 60)
        .Field<&GameManager::dangerFadeSeconds>("dangerFadeSeconds", "Its fade at the end of that time")
        .Range(0, 60)
        .Header("Debug Values")
        .ReadOnly()
        .Operation("TogglePause", &GameManager::TogglePause)
        .Operation("ToggleGameplayState", &GameManager::ToggleGameplayState)
        .Operation("UpdateScore", &GameManager::UpdateScore)
        .Operation("UpdateScoreOnLevelEnd", &GameManager::UpdateScoreOnLevelEnd)
        .Operation("TriggerFeverIfReady", &GameManager::TriggerFeverIfReady)
        .Operation("Home", &GameManager::Home)
        .Operation("RestartLevel", &GameManager::RestartLevel);
}

namespace {
void Show(const Ref<GameObject>& banner, bool shown) {
    if (GameObject* g = banner.Get()) g->SetActive(shown);
}
bool Shown(const Ref<GameObject>& banner) {
    const GameObject* g = banner.Get();
    return g && g->activeSelf();
}
} // namespace

bool GameManager::RestartingLevel() { return SettingsStore::Current().GetInt(kRestartingKey, 0) == 1; }
void GameManager::SetRestartingLevel(bool value) { SettingsStore::Current().SetInt(kRestartingKey, value ? 1 : 0); }

void GameManager::Awake() {
    Raise(preGameLoadedEvent);
    Raise(gameLoadedEvent);
}

void GameManager::OnEnable() {
    // OnDisable, which a destroy runs too, takes the listener away, so it never outlives
    // this; a plain pointer fits inside the function (a handle would be a heap copy a scene).
    loadedListener = SceneManager::Current().AddLoadedListener([this](int) { OnSceneLoaded(); });
}

void GameManager::OnDisable() {
    SceneManager::Current().RemoveLoadedListener(loadedListener);
    loadedListener = 0;
    holdingPause = false; // a deactivated object's routines have stopped
}

void GameManager::OnSceneLoaded() {
    Time::timeScale = 1;
    // The flag crossed the reload in the store; a restart the process never finished is honoured here too.
    if (RestartingLevel()) {
        Raise(levelRestartedEvent);
        SetRestartingLevel(false);
    }
}

void GameManager::Start() {
    if (Image* bar = feverBar.Get()) bar->SetFillAmount(0);
    fever = 0;
}

float GameManager::ProgressValue() const {
    const Bullet* carrier = bullet.Get();
    const LevelGenerator* generator = levelGenerator.Get();
    const float target = generator ? generator->targetDistance : 0.0f;
    if (!carrier || target == 0.0f) return 0.0f; // before the first layout there is no target to measure against
    return static_cast<float>(carrier->totalDistanceTravelled() - carrier->totalFinishedDistance()) / target;
}

void GameManager::Update() {
    // A desktop player's pause button: Escape pauses, and from the pause panel resumes. Like the
    // buttons it is shut out while the flash is up, so going home from the pause panel cannot resume.
    if (inGameplay && Input::GetKeyDown(Key::Escape)) {
        const Fader* fader = Fader::Instance();
        if (!fader || !fader->IsFlashing()) TogglePause(!paused);
    }
    const Bullet* carrier = bullet.Get();
    if (!carrier) {
        if (!reportedNoBullet) Log::Error("GameManager: bullet missing; the heads-up display stands still");
        reportedNoBullet = true;
        return;
    }
    if (Slider* bar = progressionBar.Get()) bar->SetValue(ProgressValue());
    if (Image* gauge = feverBar.Get()) gauge->SetFillAmount(carrier->maxFeverValue != 0 ? fever / carrier->maxFeverValue : 0.0f);
    UpdateBanners(*carrier);
    TriggerFeverIfReady();
}

void GameManager::UpdateBanners(const Bullet& carrier) {
    // A lost life is a new moment of danger; the banner says so, then gets out of the way.
    if (carrier.projectileLife < lastLives) dangerTime = 0;
    lastLives = carrier.projectileLife;
    const float sinceDanger = dangerTime; // as this frame begins
    const bool dangerNow = carrier.projectileLife < 2 && sinceDanger < dangerSeconds;
    dangerTime += Time::deltaTime;
    const bool bonusBannerTime = LevelManager::activeBonusRound && bonusTime < kBonusBannerSeconds;
    if (bonusBannerTime) {
        // The bonus round's banner shows alone for its first seconds of real time, whatever the time scale.
        Show(bonusText, true);
        Show(dangerText, false);
        Show(feverText, false);
        bonusTime += Time::unscaledDeltaTime;
    } else {
        Show(bonusText, false);
        Show(dangerText, dangerNow);
        Show(feverText, carrier.onFeverMode);
        if (!LevelManager::activeBonusRound) bonusTime = 0; // cleared only once the bonus round is over
    }
    if (Shown(feverText) && Shown(dangerText)) Show(dangerText, false);
    if (GameObject* banner = dangerText.Get(); banner && banner->activeSelf()) FadeDanger(*banner, sinceDanger);
}

void GameManager::FadeDanger(GameObject& banner, float sinceDanger) {
    const float left = dangerSeconds - sinceDanger;
    const float k = dangerFadeSeconds > 0 ? std::clamp(left / dangerFadeSeconds, 0.0f, 1.0f) : 1.0f;
    // A group fades the banner whole (text and plate); else the text's own opacity.
    if (CanvasGroup* group = banner.GetComponent<CanvasGroup>()) {
        group->SetAlpha(k);
        return;
    }
    Text* text = banner.GetComponent<Text>();
    if (!text) return;
    if (dangerAlpha < 0) dangerAlpha = text->color.a;
    text->color.a = dangerAlpha * k;
}

void GameManager::TriggerFeverIfReady() {
    Bullet* carrier = bullet.Get();
    if (!carrier || carrier->onFeverMode || !(fever >= carrier->maxFeverValue)) return;
    Raise(feverMode);
    StartRoutine(FeverModeDuration(carrier->feverModeDuration));
}

Routine GameManager::FeverModeDuration(float duration) {
    Ref<Bullet> carrierRef = bullet;
    Bullet* carrier = carrierRef.Get();
    if (!carrier || carrier->onFeverMode) co_return;
    carrier->onFeverMode = true;
    if (!LevelManager::activeBonusRound) Show(feverText, true);
    Show(dangerText, false);
    StartRoutine(OscillateFeverGauge(kGaugeBlinkPeriod));
    // From a full gauge the drain takes `duration` seconds of scaled time; the carrier's own
    // changes to the gauge meanwhile speed it up or slow it down.
    while (fever > 0) {
        const float full = carrierRef ? carrierRef->maxFeverValue : 0.0f;
        fever -= duration > 0 ? Time::deltaTime / duration * full : fever;
        co_await WaitEndOfFrame{};
    }
    fever = 0;
    Show(feverText, false);
    if ((carrier = carrierRef.Get())) {
        carrier->onFeverMode = false;
        dangerTime = 0; // out of fever the next obstacle costs a life again: say so once more
        Show(dangerText, carrier->projectileLife <= 1 && !LevelManager::activeBonusRound);
    }
    Raise(normalMode);
}

Routine GameManager::OscillateFeverGauge(float period) {
    Ref<Image> gaugeRef = feverBar;
    if (Image* gauge = gaugeRef.Get()) origGaugeColor = gauge->color;
    while (bullet && bullet->onFeverMode) {
        if (Image* gauge = gaugeRef.Get()) gauge->color = gauge->color == kGaugeYellow ? kGaugeOrange : kGaugeYellow;
        co_await WaitSeconds{period};
    }
    if (Image* gauge = gaugeRef.Get()) gauge->color = origGaugeColor;
}

void GameManager::TogglePause(bool state) {
    // Once the last life is lost the failed screen is on its way, in the failure's slow motion:
    // a pause would open over it, cover its Restart, and resume at a time scale of 1.
    if (state && LevelLost()) return;
    paused = state;
    Time::timeScale = state ? 0.0f : 1.0f;
    if (paused && !holdingPause) StartRoutine(HoldPause());
    if (pauseToggledEvent) Raise(pauseToggledEvent, EventPayload{state});
}

// Resumes after the routines that were already waiting (routines ready together go in the
// order their waits began), so it has the last word on the time scale at each frame end.
Routine GameManager::HoldPause() {
    holdingPause = true;
    while (paused) {
        Time::timeScale = 0;
        co_await WaitEndOfFrame{};
    }
    holdingPause = false;
}

void GameManager::OnApplicationFocus(bool) {
    // Gaining focus pauses too: nothing resumes on its own.
    if (inGameplay) TogglePause(true);
}

void GameManager::UpdateScore() {
    if (!bullet) bullet = World::Current().FindObjectOfType<Bullet>();
    const Bullet* carrier = bullet.Get();
    if (!carrier || !scoreDisplay) return;
    scoreDisplay->text = "Score: " + std::to_string(carrier->totalDistanceTravelled());
}

void GameManager::UpdateScoreOnLevelEnd() {
    const Bullet* carrier = bullet.Get();
    if (!carrier || !scoreEndDisplay) return;
    scoreEndDisplay->text = "Score: " + std::to_string(carrier->totalDistanceTravelled());
}

void GameManager::Home() {
    Fader* fader = Fader::Instance();
    if (!fader) {
        Log::Error("GameManager: no Fader in the scene; reloading without the flash");
        SceneManager::Current().LoadScene(0);
        return;
    }
    fader->Flash(kFlashInTime, kFlashOutTime, true, true, [] { SceneManager::Current().LoadScene(0); });
}

void GameManager::RestartLevel() {
    SetRestartingLevel(true);
    Home();
}

void GameManager::WriteReport(World& world, const ReportWriter& write) {
    const GameManager* gm = world.FindObjectOfType<GameManager>(true);
    write("ui.timeScale", Time::timeScale);
    write("ui.feverGauge", GameManager::fever);
    if (!gm) return;
    write("ui.inGameplay", gm->inGameplay);
    write("ui.paused", gm->IsPaused());
    write("ui.banners.fever", Shown(gm->feverText));
    write("ui.banners.danger", Shown(gm->dangerText));
    write("ui.banners.bonus", Shown(gm->bonusText));
    if (const Image* gauge = gm->feverBar.Get()) write("ui.feverFill", gauge->fillAmount);
    if (const Slider* bar = gm->progressionBar.Get()) write("ui.progress", bar->value);
}

} // namespace sb
