#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "game/flow/GameEvent.h"
#include "game/flow/Level.h"
#include "game/util/ReportSections.h"

namespace sb {

// Loads or makes the stored level data when the scene starts, counts the
// level's objectives down, announces progress and completion, advances the
// stored level when the player moves on, and runs the in-play level counter
// with its bonus-round flag. The counter's transition announces the next
// layout: "BONUS", or the objective now in hand ("2 / 4"); the level number the
// player sees is the stored one alone.
class LevelManager : public Component {
    SB_CLASS(LevelManager)
public:
    // The level progression's section of the headless report.
    static void WriteReport(World& world, const ReportWriter& write);

    // Label of the in-play level counter, animated by the transition.
    Ref<Text> levelCounter;
    // Label that shows, at the level's end, the number of the level that follows.
    Ref<Text> levelCounterLevelEnd;
    // The counter's colour at the middle of the transition.
    Rgba colorTransition{0, 0, 0, 0};
    // The counter's scale factor at the middle of the transition (0 shrinks it to nothing). Range 0..5.
    float scaleTransition = 0;
    // Divisor of the in-play counter that places bonus rounds (0: none). Range 0..10.
    int levelBeforeBonusRounds = 5;
    // Real seconds of the counter's "BONUS LEVEL" pop-up as a bonus level starts (0: none). Range 0..5.
    float bonusLevelBannerTime = 0;

    Level level;
    // Objectives left in the current level.
    int currentObjectivesCount = 0;
    // The in-play level counter; not stored, starts at 1 with every scene.
    int currentLevel = 1;
    // Targets reached since the scene began (NextLevel calls).
    int targetsReached = 0;
    // The level has been started since the scene began.
    bool hasPlayed = false;

    // A bonus round is under way. One value for the process, kept across scene loads.
    static inline bool activeBonusRound = false;

    // Which layouts a run lays out: bonus rounds as play reaches them, or one
    // kind only (a designer's --layout). One value for the process.
    enum class LayoutKinds { AsPlayed, NormalOnly, BonusOnly };
    static inline LayoutKinds layoutKinds = LayoutKinds::AsPlayed;
    // Holds the rest of the run to kinds: activeBonusRound takes the kind's value
    // at once, and NextLevel keeps it there while the counter goes on counting.
    static void HoldLayoutKinds(LayoutKinds kinds);

    // Keyboard test hook: true in the frame the space-bar key went down.
    // RegisterGameTypes points it at the engine's keys; unset reads as never pressed.
    static inline std::function<bool()> spaceKeyDown;

    // Loads or makes the level data and raises levelLoadedEvent with
    // [LevelNumber, MaxObjectives, BonusLevel]. Also runs at creation.
    void OnGameLoaded(const EventPayload& data);
    // The first call since the scene began raises levelStartedEvent (and, in a
    // bonus level, pops up "BONUS LEVEL" on the counter); later calls do nothing.
    void Play();
    // Counts one objective done; raises progressGameplayEvent [left] or, at 0
    // or below, preLevelCompleteEvent [LevelNumber].
    void OnObjectivesUpdated(const EventPayload& data);
    // Advances the stored level, then raises levelCompleteEvent.
    void PlayNextPressed();
    // Advances the in-play counter or enters a bonus round (only advances it
    // under a held layout kind), then runs the counter transition over
    // transitionTime seconds of real time.
    void NextLevel(float transitionTime);
    // levelCounterLevelEnd shows "Level " and the stored level that follows this one.
    void UpdateLevelOnLevelEnd();
    // What the counter announces: "BONUS", the objective in hand ("2 / 4"), or
    // nothing once the last one is done.
    std::string CounterText() const;

protected:
    void Awake() override;
    void Update() override;

private:
    // The counter's pop-up; at its midpoint it shows CounterText(), or "BONUS LEVEL" for the bonus level's banner.
    Routine NextLevelTransition(float transitionTime, bool bonusLevelBanner);
    EventPayload LevelPayload() const;

    Ref<GameEvent> levelLoadedEvent;
    Ref<GameEvent> levelStartedEvent;
    Ref<GameEvent> progressGameplayEvent;
    Ref<GameEvent> preLevelCompleteEvent;
    Ref<GameEvent> levelCompleteEvent;
    Ref<GameEvent> objectiveUpdateEvent_test;
    // Editor references only: nothing raises these.
    Ref<GameEvent> preLevelFailedEvent;
    Ref<GameEvent> levelFailedEvent;
    Ref<GameEvent> dangerMode;
};

} // namespace sb
