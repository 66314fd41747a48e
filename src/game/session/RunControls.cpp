/*
 * Connects the run buttons and end screens to RunSession, which holds the state that outlives a
 * scene. PlayDaily and Home only leave a request there and have the game manager reload;
 * RunSession acts on it before the next scene is built, and Start then sets the labels from the
 * resulting mode. LevelEnded closes a daily run once and keeps its numbers, and Share keeps the
 * last code, both for WriteReport to read later.
 */
#include "game/session/RunControls.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/daily/DailyRun.h"
#include "game/session/RunSession.h"
#include "game/share/ShareCode.h"

namespace sb {

SB_REGISTER(RunControls, Component)
void RunControls::Bind(ClassBinder<RunControls>& b) {
    b.Field<&RunControls::gameManager>("gameManager", "Flashes and reloads the scene")
        .Field<&RunControls::levelManager>("levelManager", "The level just played")
        .Field<&RunControls::completeScreen>("completeScreen", "Hidden when the daily run ends on a cleared level")
        .Field<&RunControls::failedScreen>("failedScreen", "Hidden when the daily run ends on a lost level")
        .Field<&RunControls::dailyEnd>("dailyEnd", "The daily run's end screen")
        .Field<&RunControls::dailyScore>("dailyScore", "The daily run's score line")
        .Field<&RunControls::dailyBest>("dailyBest", "The day's best line")
        .Field<&RunControls::dailyNewBest>("dailyNewBest", "Shown when the daily run beat the day's best")
        .Field<&RunControls::completeShare>("completeShare", "The complete screen's Share button")
        .Field<&RunControls::failedShare>("failedShare", "The failed screen's Share button")
        .Field<&RunControls::dailyShare>("dailyShare", "The daily end screen's Share button")
        .Field<&RunControls::replayLabel>("replayLabel", "Shown while a shared run replays")
        .Field<&RunControls::turnBanner>("turnBanner", "Shown when the player's turn begins")
        .Field<&RunControls::turnSeconds>("turnSeconds", "Real seconds the turn banner shows")
        .Range(0, 30)
        .Operation("PlayDaily", &RunControls::PlayDaily)
        .Operation("Home", &RunControls::Home)
        .Operation("Share", &RunControls::Share)
        .Operation("LevelEnded", &RunControls::LevelEnded);
}

void RunControls::Start() {
    // Hidden whatever state the scene gives them; LevelEnded is what shows them.
    if (GameObject* g = dailyEnd.Get()) g->SetActive(false);
    if (GameObject* g = dailyNewBest.Get()) g->SetActive(false);
    if (GameObject* g = replayLabel.Get()) g->SetActive(RunSession::CurrentMode() == RunSession::Mode::Replay);
    // Asked before the banner is looked up, so the call is made in a scene without a banner too.
    const bool turn = RunSession::TakeTurnStart();
    if (GameObject* g = turnBanner.Get()) {
        g->SetActive(turn);
        if (turn) StartRoutine(HideTurnBanner(turnSeconds));
    }
}

Routine RunControls::HideTurnBanner(float seconds) {
    co_await WaitRealSeconds{seconds};
    // Looked up again after the wait, as the banner may have gone in the meantime.
    if (GameObject* g = turnBanner.Get()) g->SetActive(false);
}

void RunControls::PlayDaily() {
    // Only a daily run of the player's own stops here. A replayed daily run has mode Replay, so
    // the button leaves it for today's run.
    if (RunSession::CurrentMode() == RunSession::Mode::Daily) return;
    // The request has to come before Home(): BeforeSceneBuild reads it when the scene is rebuilt,
    // and without it the reload would carry on in the current mode.
    RunSession::RequestDaily(DailyToday());
    if (GameManager* manager = gameManager.Get()) manager->Home();
    else Log::Error("RunControls on \"" + gameObject().name + "\": no game manager; the daily run does not start");
}

void RunControls::Home() {
    // From the main game no request is made, so the reload leaves the player's stores and the
    // ghost as they are. From any other mode the request makes BeforeSceneBuild give back what was
    // set aside.
    if (RunSession::CurrentMode() != RunSession::Mode::Main) RunSession::RequestMainGame();
    if (GameManager* manager = gameManager.Get()) manager->Home();
    else Log::Error("RunControls on \"" + gameObject().name + "\": no game manager; nothing to go home with");
}

void RunControls::Share() {
    SharedRun run;
    std::string error;
    // Fails when there is no recorder or its text does not parse; the previous code and the button
    // labels then stay as they were.
    if (!RunSession::RecordedRun(run, error)) {
        Log::Error("Nothing to share: " + error);
        return;
    }
    shared = ShareCode::Encode(run);
    // `deliver` is an optional hook whose returned text becomes the button label. No hook, or an
    // empty answer, means the code goes to the log instead.
    shareWord = RunSession::deliver ? RunSession::deliver(shared) : std::string();
    if (shareWord.empty()) {
        Log::Info("Share code (" + std::to_string(shared.size()) + " characters): " + shared);
        shareWord = "Code logged";
    }
    for (const Ref<GameObject>& button : {completeShare, failedShare, dailyShare})
        if (const GameObject* g = button.Get())
            if (Text* t = g->GetComponentInChildren<Text>(true)) t->text = shareWord;
}

void RunControls::LevelEnded(bool complete) {
    if (!RunSession::DailyRun()) return;
    if (dailyEndShown) { // the end raised again: the daily end screen stays the one shown
        HideEndScreens();
        return;
    }
    // Needed for both the level number and the objectives, so without it the run is left
    // unfinished and no score is recorded.
    const LevelManager* manager = levelManager.Get();
    if (!manager) {
        Log::Error("RunControls on \"" + gameObject().name + "\": no level manager; the daily run's end is not shown");
        return;
    }
    const int level = manager->level.LevelNumber();
    // If the first level were 5 and the run 3 levels long, clearing 5 or 6 would return here, and
    // clearing 7 would finish with level 8 reached and 0 objectives. A lost level passes its own
    // number and the objectives done: 5 in all with 2 left gives 3.
    if (complete && level < DailyRules::kFirstLevel + DailyRules::kLevels - 1) return; // on to the next daily level
    // The last level cleared: the whole run counts, however many objectives its level had.
    const RunSession::DailyEnd end = complete ? RunSession::FinishDaily(DailyRules::kFirstLevel + DailyRules::kLevels, 0)
                                              : RunSession::FinishDaily(level, manager->level.MaxObjectives() - manager->currentObjectivesCount);
    // Set once FinishDaily has run, so that an end raised again does not score the run twice: the
    // second time it would be compared with the best it had itself just set, and would no longer
    // count as new.
    dailyEndShown = true;
    dailyScoreValue = end.score;
    dailyBestValue = end.best;
    dailyNewBestValue = end.newBest;
    // For a replay FinishDaily records nothing and returns the score as its own best with newBest
    // false, so the new-best mark below stays hidden.
    const bool replayed = RunSession::CurrentMode() == RunSession::Mode::Replay;
    if (replayed) Log::Info("Shared daily run of " + DailyDateText(RunSession::Day()) + ": score " + std::to_string(end.score));
    else
        Log::Info("Daily run of " + DailyDateText(RunSession::Day()) + ": score " + std::to_string(end.score) + ", best of the day " +
                  std::to_string(end.best) + (end.newBest ? " (new best)" : ""));
    // Comes after the early returns, so a cleared level in the middle of the run keeps its usual
    // complete screen.
    HideEndScreens();
    if (Text* t = dailyScore.Get()) t->text = "Score: " + std::to_string(end.score);
    // A replay is someone else's run: no best of the day to set it against.
    if (Text* t = dailyBest.Get()) t->text = replayed ? std::string() : "Best today: " + std::to_string(end.best);
    if (GameObject* g = dailyNewBest.Get()) g->SetActive(end.newBest);
    if (GameObject* g = dailyEnd.Get()) g->SetActive(true);
}

void RunControls::HideEndScreens() {
    if (GameObject* g = completeScreen.Get()) g->SetActive(false);
    if (GameObject* g = failedScreen.Get()) g->SetActive(false);
}

void RunControls::WriteReport(World& world, const ReportWriter& write) {
    // Only a run of its own or a share has something to say: a replay's report stays the one it replays.
    const RunControls* c = world.FindObjectOfType<RunControls>(true);
    const RunSession::Mode mode = RunSession::CurrentMode();
    const bool own = mode == RunSession::Mode::Daily || mode == RunSession::Mode::Turn;
    // A main game or a replay writes nothing until Share has stored a code. A daily run or a turn
    // still writes its mode when the world has no RunControls.
    if (!own && (!c || c->shared.empty())) return;
    write("session.mode", mode == RunSession::Mode::Main ? "main" : mode == RunSession::Mode::Daily ? "daily" : mode == RunSession::Mode::Replay ? "replay" : "turn");
    if (RunSession::DailyRun()) write("session.date", DailyDateText(RunSession::Day()));
    if (!c) return;
    write("session.dailyEndShown", c->dailyEndShown);
    // The three values are still zero and false before the end, and would read as a real result.
    if (c->dailyEndShown) {
        write("session.dailyScore", c->dailyScoreValue);
        write("session.dailyBest", c->dailyBestValue);
        write("session.dailyNewBest", c->dailyNewBestValue);
    }
    // Tests the whole hierarchy, so a banner under an inactive parent is reported as not shown.
    if (const GameObject* g = c->turnBanner.Get()) write("session.turnBannerShown", g->activeInHierarchy());
    // Share sets the word together with the code, so a stored code has its label to go with it.
    if (!c->shared.empty()) {
        write("session.sharedCode", c->shared);
        write("session.shareWord", c->shareWord);
    }
}

} // namespace sb
