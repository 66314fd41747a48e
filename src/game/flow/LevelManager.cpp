/*
 * Carries a level from load to completion by joining two kinds of state: the stored level record,
 * and the counts that live only as long as the scene. Loading fills the objective count from the
 * store and announces it, each finished objective lowers it, and moving on advances the stored
 * record. Separately, each reached target moves the in-play counter or switches the bonus round
 * on, then starts a coroutine that animates the counter label. The bonus-round flag is static, so
 * it outlives the scene, unlike the counter that sets it.
 */
#include "game/flow/LevelManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <nlohmann/json.hpp>

namespace sb {

SB_REGISTER(LevelManager, Component)
void LevelManager::Bind(ClassBinder<LevelManager>& b) {
    b.Field<&LevelManager::levelCounter>("levelCounter", "Label of the in-play level counter").Required()
        .Field<&LevelManager::levelCounterLevelEnd>("levelCounterLevelEnd", "Label showing the next level number at the level's end").Required()
        .Field<&LevelManager::colorTransition>("colorTransition", "Counter colour at the middle of the transition")
        .Field<&LevelManager::scaleTransition>("scaleTransition", "Counter scale factor at the middle of the transition")
        .Range(0, 5)
        .Field<&LevelManager::levelBeforeBonusRounds>("levelBeforeBonusRounds", "In-play counter divisor placing bonus rounds (0: none)")
        .Range(0, 10)
        .Field<&LevelManager::bonusLevelBannerTime>("bonusLevelBannerTime", "Seconds of the BONUS LEVEL pop-up as a bonus level starts (0: none)")
        .Range(0, 5)
        .Field<&LevelManager::levelLoadedEvent>("levelLoadedEvent")
        .Private()
        .Header("Events")
        .Field<&LevelManager::levelStartedEvent>("levelStartedEvent")
        .Private()
        .Field<&LevelManager::progressGameplayEvent>("progressGameplayEvent")
        .Private()
        .Field<&LevelManager::preLevelCompleteEvent>("preLevelCompleteEvent")
        .Private()
        .Field<&LevelManager::levelCompleteEvent>("levelCompleteEvent")
        .Private()
        .Field<&LevelManager::objectiveUpdateEvent_test>("objectiveUpdateEvent_test")
        .Private()
        .Field<&LevelManager::preLevelFailedEvent>("preLevelFailedEvent")
        .Private()
        .Field<&LevelManager::levelFailedEvent>("levelFailedEvent")
        .Private()
        .Field<&LevelManager::dangerMode>("dangerMode")
        .Private()
        .Field<&LevelManager::level>("level")
        .Header("Level Data")
        .Field<&LevelManager::currentObjectivesCount>("currentObjectivesCount")
        .Field<&LevelManager::currentLevel>("currentLevel")
        .Field<&LevelManager::hasPlayed>("hasPlayed")
        .Operation("Play", &LevelManager::Play)
        .Operation("PlayNextPressed", &LevelManager::PlayNextPressed)
        .Operation("NextLevel", &LevelManager::NextLevel)
        .Operation("UpdateLevelOnLevelEnd", &LevelManager::UpdateLevelOnLevelEnd)
        .Operation("OnGameLoaded", &LevelManager::OnGameLoaded)
        .Operation("OnObjectivesUpdated", &LevelManager::OnObjectivesUpdated);
}

void LevelManager::Awake() { OnGameLoaded(EventPayload::Empty()); }

void LevelManager::Update() {
    if (spaceKeyDown && spaceKeyDown()) Raise(objectiveUpdateEvent_test);
}

// The element order is fixed for listeners: level number, objective count, bonus flag.
EventPayload LevelManager::LevelPayload() const {
    // Each value read from the store at this moment.
    return EventPayload{level.LevelNumber(), level.MaxObjectives(), level.BonusLevel()};
}

void LevelManager::OnGameLoaded(const EventPayload&) {
    // Level::OnLevelComplete clears the flag, so a new count is drawn only after a level was
    // completed or when nothing is stored. Reloading an unfinished level keeps its count: a stored
    // 3 stays 3.
    if (!level.HasData()) level.GetNewLevelData();
    currentObjectivesCount = level.MaxObjectives();
    if (levelLoadedEvent) Raise(levelLoadedEvent, LevelPayload());
}

void LevelManager::Play() {
    if (hasPlayed) return;
    // Set before the raise, so a listener that calls Play again returns at once instead of
    // starting the level twice.
    hasPlayed = true;
    if (levelStartedEvent) Raise(levelStartedEvent, LevelPayload());
    // A bonus level plays as the level after it does; the banner tells the player it is another.
    if (bonusLevelBannerTime > 0 && level.BonusLevel() && levelCounter) StartRoutine(NextLevelTransition(bonusLevelBannerTime, true));
}

void LevelManager::OnObjectivesUpdated(const EventPayload&) {
    // From a count of 2, the first call raises progress with 1 left and the second reaches 0 and
    // raises pre-completion. The count is not clamped, so further calls go negative and raise
    // pre-completion again.
    currentObjectivesCount -= 1;
    // The payload is built only for a channel that is there to carry it.
    if (currentObjectivesCount <= 0) {
        if (preLevelCompleteEvent) Raise(preLevelCompleteEvent, EventPayload{level.LevelNumber()});
    } else if (progressGameplayEvent) {
        Raise(progressGameplayEvent, EventPayload{currentObjectivesCount});
    }
}

void LevelManager::PlayNextPressed() {
    // The store moves on before the raise, so listeners that read the level see the next one.
    level.OnLevelComplete();
    Raise(levelCompleteEvent);
}

void LevelManager::HoldLayoutKinds(LayoutKinds kinds) {
    layoutKinds = kinds;
    // AsPlayed leaves the current flag alone, so a bonus round already under way continues.
    if (kinds != LayoutKinds::AsPlayed) activeBonusRound = kinds == LayoutKinds::BonusOnly;
}

void LevelManager::NextLevel(float transitionTime) {
    ++targetsReached;
    // A divisor of 0 means no bonus rounds; it is never divided by.
    const bool bonusTurn = layoutKinds == LayoutKinds::AsPlayed && levelBeforeBonusRounds != 0 &&
                           BonusRemainder(currentLevel, levelBeforeBonusRounds) == 0;
    // With a divisor of 5 and the counter starting at 1, four calls bring it to 5. The fifth call
    // turns the bonus round on and leaves the counter at 5; the sixth finds the round active,
    // moves to 6 and ends it. Without the activeBonusRound test the counter would stay at 5 and
    // the bonus round would never end.
    if (bonusTurn && !activeBonusRound) {
        activeBonusRound = true;
    } else {
        ++currentLevel;
        activeBonusRound = layoutKinds == LayoutKinds::BonusOnly;
    }
    // The counting above is already done here, so a missing label costs only the animation.
    if (!levelCounter) {
        Log::Error("LevelManager: levelCounter missing; no counter transition");
        return;
    }
    StartRoutine(NextLevelTransition(transitionTime, false));
}

// Must run before PlayNextPressed advances the store. A normal level 7 shows "Level 8"; after the
// advance the stored number would already be 8 and the label would read "Level 9".
void LevelManager::UpdateLevelOnLevelEnd() {
    Text* label = levelCounterLevelEnd.Get();
    if (!label) {
        Log::Error("LevelManager: levelCounterLevelEnd missing");
        return;
    }
    // The level the stored advance leads to: a bonus level keeps its number.
    const int next = level.LevelNumber() + (level.BonusLevel() ? 0 : 1);
    label->text = "Level " + std::to_string(next);
}

std::string LevelManager::CounterText() const {
    if (activeBonusRound) return "BONUS";
    // Whichever of the two counts has already seen this target: the objective
    // count is taken after NextLevel when both answer the same raise.
    const int max = level.MaxObjectives();
    // With 4 objectives and the first target just reached, targetsReached is 1 while the objective
    // count may still be 4. The larger of 1 and 0 gives "2 / 4", and the text stays the same once
    // the count drops to 3.
    const int done = std::max(targetsReached, max - currentObjectivesCount);
    if (done >= max) return "";
    return std::to_string(done + 1) + " / " + std::to_string(max);
}

// Plays in two halves: the label moves from its own colour and scale to the transition values,
// changes its text, then moves back. Unscaled time keeps it running at the same pace when the time
// scale is 0. With a transitionTime of 0 both loops are skipped and only the text changes.
Routine LevelManager::NextLevelTransition(float transitionTime, bool bonusLevelBanner) {
    Text* label = levelCounter.Get();
    if (!label) co_return;
    // The label can be destroyed while the coroutine waits, so the raw pointer is fetched again
    // from this reference after every wait and the routine ends if it is gone.
    Ref<Text> labelRef = label;
    const Rgba c0 = label->color;
    const Vec3 s0 = label->transform().localScale();
    const float half = transitionTime * 0.5f;
    float elapsed = 0;
    // f = elapsed / half only runs while elapsed < half, so half > 0 there.
    while (elapsed < half) {
        elapsed += Time::unscaledDeltaTime;
        // The clamp makes the last step land exactly on the target: with half at 0.5 and elapsed
        // at 0.52, f is 1 rather than 1.04.
        const float f = Clamp01(elapsed / half);
        label->color = Lerp(c0, colorTransition, f);
        label->transform().SetLocalScale(Lerp(s0, s0 * scaleTransition, f));
        co_await WaitEndOfFrame{};
        if (!(label = labelRef.Get())) co_return;
    }
    // CounterText is evaluated only now, at the midpoint, so objective updates that arrived during
    // the first half are included.
    elapsed = 0;
    // A second level number here would disagree with the stored one the screens show.
    label->text = bonusLevelBanner ? std::string("BONUS LEVEL") : CounterText();
    while (elapsed < half) {
        elapsed += Time::unscaledDeltaTime;
        const float f = Clamp01(elapsed / half);
        label->color = Lerp(colorTransition, c0, f);
        label->transform().SetLocalScale(Lerp(s0 * scaleTransition, s0, f));
        co_await WaitEndOfFrame{};
        if (!(label = labelRef.Get())) co_return;
    }
}

void LevelManager::WriteReport(World& world, const ReportWriter& write) {
    // Without a manager in the world the section writes nothing at all, rather than default
    // values.
    const LevelManager* lm = world.FindObjectOfType<LevelManager>(true);
    if (!lm) return;
    write("levelManager.currentObjectivesCount", lm->currentObjectivesCount);
    write("levelManager.currentLevel", lm->currentLevel);
    write("levelManager.hasPlayed", lm->hasPlayed);
    write("levelManager.activeBonusRound", LevelManager::activeBonusRound);
    write("levelManager.levelNumber", lm->level.LevelNumber());
    write("levelManager.bonusLevel", lm->level.BonusLevel());
    write("levelManager.maxObjectives", lm->level.MaxObjectives());
}

} // namespace sb
