#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/util/ReportSections.h"

namespace sb {

// The buttons that start and leave runs and share them, and the screens that belong to
// those runs: the title's Daily, the daily run's end screen (score, the day's best, NEW
// BEST!, Share, Home), Share on the end screens, the REPLAY label while a shared run
// replays and YOUR TURN when the player's turn on its layouts begins.
class RunControls : public Component {
    SB_CLASS(RunControls)
public:
    // The section "session": the run's mode, the daily end screen's lines, the last share.
    static void WriteReport(World& world, const ReportWriter& write);

    Ref<GameManager> gameManager;   // flashes and reloads the scene
    Ref<LevelManager> levelManager; // the level just played
    Ref<GameObject> completeScreen, failedScreen; // give way to the daily end screen in a daily run
    Ref<GameObject> dailyEnd;       // the daily run's end screen, shown whole
    Ref<Text> dailyScore, dailyBest; // "Score: 900", "Best today: 900"
    Ref<GameObject> dailyNewBest;   // shown only when the run beat the day's best
    Ref<GameObject> completeShare, failedShare, dailyShare; // Share buttons: their label says the code went out
    Ref<GameObject> replayLabel;    // shown while a shared run replays
    Ref<GameObject> turnBanner;     // shown for turnSeconds (real) when the player's turn begins
    float turnSeconds = 2.0f;

    // Today's daily run, playing at once, in memory; the player's level is left alone.
    void PlayDaily();
    // Back to the title of the player's own game (from a daily run or a replay too).
    void Home();
    // The code of the run just played, handed to the player; the Share buttons say so.
    void Share();
    // A level has ended (complete or failed): the daily run's last level, or a lost one,
    // ends the run on its own screen.
    void LevelEnded(bool complete);

    bool DailyEndShown() const { return dailyEndShown; }

protected:
    void Start() override;

private:
    Routine HideTurnBanner(float seconds);
    void HideEndScreens();

    bool dailyEndShown = false;
    int dailyScoreValue = 0, dailyBestValue = 0;
    bool dailyNewBestValue = false;
    std::string shared; // the last code handed out
    std::string shareWord;
};

} // namespace sb
