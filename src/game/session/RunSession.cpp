#include "game/session/RunSession.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/settings/MemorySettingsStore.h"
#include "engine/settings/SettingsStore.h"
#include "game/audio/SoundDirector.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/services/Analytics.h"
#include "game/services/MemoryAnalytics.h"
#include "game/share/Ghost.h"

namespace sb {

namespace {
// The player's own, set aside while a run plays in memory.
struct SetAside {
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AnalyticsSDK> analytics;
    bool held = false;
};
SetAside& Player() {
    static SetAside player;
    return player;
}
} // namespace

RunSession::LevelStart RunSession::ReadLevelStart() {
    const Level level;
    return LevelStart{level.LevelNumber(), level.BonusLevel(), level.HasData() ? level.MaxObjectives() : 0};
}

void RunSession::PlayInMemory(const LevelStart& start) {
    SetAside& player = Player();
    if (!player.held) {
        player.store = SettingsStore::ReleaseCurrent();
        player.preferences = Preferences::ReleaseCurrent();
        player.analytics = Analytics::Release();
        player.held = true;
    }
    SettingsStore::SetCurrent(MemoryStore(start));
    // Nor are its levels the player's progress to report.
    Analytics::Install(std::make_unique<MemoryAnalytics>());
    // Nor its records and hints the player's; the sound switches come along.
    auto preferences = std::make_unique<Preferences>();
    for (const PreferenceKey<bool>& key : {kSoundOn, kMusicOn, kVibrationOn}) preferences->Set(key, player.preferences->Get(key));
    Preferences::SetCurrent(std::move(preferences));
}

std::unique_ptr<SettingsStore> RunSession::MemoryStore(const LevelStart& start) {
    auto store = std::make_unique<MemorySettingsStore>();
    if (start.levelNumber != 1) store->SetInts({{Level::kLevelNumberKey, start.levelNumber}, {Level::kBonusLevelKey, start.bonusLevel ? 1 : 0}});
    else if (start.bonusLevel) store->SetInt(Level::kBonusLevelKey, 1);
    if (start.maxObjectives > 0) store->SetInts({{Level::kHasDataKey, 1}, {Level::kMaxObjectivesKey, start.maxObjectives}});
    return store;
}

void RunSession::GiveBack() {
    SetAside& player = Player();
    mode = Mode::Main;
    runKind = SharedRun::Mode::Level;
    if (!player.held) return;
    // The sound switches the player turned meanwhile are theirs to keep.
    for (const PreferenceKey<bool>& key : {kSoundOn, kMusicOn, kVibrationOn})
        if (player.preferences->Get(key) != Preferences::Current().Get(key)) player.preferences->Set(key, Preferences::Current().Get(key));
    SettingsStore::SetCurrent(std::move(player.store));
    Preferences::SetCurrent(std::move(player.preferences));
    Analytics::Install(std::move(player.analytics));
    player = SetAside{};
}

bool RunSession::InMemory() { return Player().held; }

Preferences& RunSession::PlayerPreferences() {
    SetAside& player = Player();
    return player.held ? *player.preferences : Preferences::Current();
}

uint64_t RunSession::BeginDaily(const DailyDate& date) {
    mode = Mode::Daily;
    runKind = SharedRun::Mode::Daily;
    day = date;
    PlayInMemory(LevelStart{DailyRules::kFirstLevel, false, DailyRules::kObjectives});
    const uint64_t seed = DailySeed(date);
    ShowBestOfTheDay();
    Random::InitState(seed);
    recording = false; // the run's recording starts at its first scene build
    return seed;
}

void RunSession::BeginReplay(const SharedRun& run) {
    mode = Mode::Replay;
    runKind = run.mode;
    // The seed of a daily run is its day.
    if (run.mode == SharedRun::Mode::Daily)
        day = DailyDate{static_cast<int>(run.seed / 10000), static_cast<int>(run.seed / 100 % 100), static_cast<int>(run.seed % 100)};
    resumeAt = run.resume;
    PlayInMemory(LevelStart{run.levelNumber, run.bonusLevel, run.maxObjectives});
    ArmResume();
}

void RunSession::ArmResume() { resumeArmed = true; }

void RunSession::RequestDaily(const DailyDate& date) {
    dailyRequested = true;
    mainRequested = false;
    requestedDay = date;
}

void RunSession::RequestMainGame() {
    mainRequested = true;
    dailyRequested = false;
}

void RunSession::ShowBestOfTheDay() {
    std::vector<Vec3> track;
    const Preferences& player = PlayerPreferences();
    const std::string code = player.Get(kDailyBestCodeKey);
    SharedRun best;
    std::string error;
    if (!code.empty() && player.Get(kDailyDateKey) == DailyDateText(day) && replayTrack) {
        if (!ShareCode::Decode(code, best, error) || !ShareCode::CheckContent(best, contentVersion, error))
            Log::Info("No ghost of the day's best: " + error);
        else if (best.mode == SharedRun::Mode::Daily && best.seed == DailySeed(day) && !replayTrack(best, track))
            track.clear();
    }
    Ghost::SetTrack(track);
}

void RunSession::BeginHidden(const SharedRun::Resume& at) {
    hidden = true;
    hiddenSaved = resumeAt;
    hiddenSavedArmed = resumeArmed;
    resumeAt = at;
    resumeArmed = true;
}

void RunSession::EndHidden() {
    hidden = false;
    resumeAt = hiddenSaved;
    resumeArmed = hiddenSavedArmed;
}

void RunSession::BeforeSceneBuild() {
    if (hidden) { // a hidden replay: its start, nothing of the player's runs
        ApplyResume();
        return;
    }
    if (mainRequested) {
        mainRequested = false;
        GiveBack();
        Ghost::SetTrack({}); // the other run's ghost stays with that run
    }
    if (dailyRequested) {
        dailyRequested = false;
        GiveBack(); // a daily run over a replay's memory starts from the player's own
        BeginDaily(requestedDay);
        // The tap on Daily was the player's go: the run plays at once, as a restart does.
        GameManager::SetRestartingLevel(true);
        Log::Info("Daily run of " + DailyDateText(day) + " (seed " + std::to_string(DailySeed(day)) + ")");
    }
    ApplyResume();
    // The daily run is shared whole, from its first level; any other run from its level's start.
    if (mode != Mode::Daily || !recording) StartRecording();
}

void RunSession::ApplyResume() {
    if (!resumeArmed) return;
    resumeArmed = false;
    const SharedRun::Resume& r = resumeAt;
    Random::RestoreState(Random::Seed(), r.draws);
    Time::time = r.time;
    Time::unscaledTime = r.unscaledTime;
    Time::fixedTime = r.fixedTime;
    Time::frameCount = r.frameCount;
    Time::timeScale = r.timeScale;
    Time::deltaTime = r.deltaTime;
    Time::unscaledDeltaTime = r.unscaledDeltaTime;
    GameManager::fever = r.fever;
    LevelManager::activeBonusRound = r.bonusRound;
    if (r.restarting) GameManager::SetRestartingLevel(true);
}

void RunSession::StartRecording() {
    // Each scene build starts a recording: the last one's recorder starts afresh, in its room.
    if (!recorder) recorder = std::make_unique<InputRecorder>();
    std::string error;
    recording = recorder->OpenInMemory(Random::Seed(), error);
    if (!recording) {
        Log::Error("Cannot record the run to share: " + error);
        recorder.reset();
        return;
    }
    recorder->SetClockOrigin(Time::unscaledTime);
    recordedSeed = Random::Seed();
    recordedFrom = SharedRun::Resume{Random::Draws(),    Time::time,         Time::unscaledTime,
                                     Time::fixedTime,    Time::frameCount,   Time::timeScale,
                                     GameManager::fever, Time::deltaTime,    Time::unscaledDeltaTime,
                                     LevelManager::activeBonusRound, GameManager::RestartingLevel()};
    runStart = ReadLevelStart();
    recordedFrames = 0;
}

void RunSession::CaptureFrame() {
    // The frame that built the scene ran for the scene before: its input is not this run's.
    if (!recorder || Time::frameCount == recordedFrom.frameCount) return;
    recorder->Capture();
    ++recordedFrames;
}

bool RunSession::RecordedRun(SharedRun& run, std::string& error) {
    run = SharedRun{};
    if (!recorder) {
        error = "no run has been recorded";
        return false;
    }
    if (!InputScript::Parse(recorder->Text(), "the run's input", run.input, error)) return false;
    run.mode = runKind;
    run.seed = recordedSeed;
    run.contentVersion = contentVersion;
    run.levelNumber = runStart.levelNumber;
    run.bonusLevel = runStart.bonusLevel;
    run.maxObjectives = runStart.maxObjectives;
    run.resume = recordedFrom;
    run.micros = std::llround((Time::unscaledTime - recordedFrom.unscaledTime) * 1e6);
    if (recordedFrames == 0) run.micros = 0;
    // The real clock sums float steps: the last events may stamp a hair past the length.
    if (!run.input.Empty()) run.micros = std::max<int64_t>(run.micros, std::llround(run.input.Entries().back().seconds * 1e6));
    return true;
}

RunSession::DailyEnd RunSession::FinishDaily(int levelReached, int objectivesDone) {
    DailyEnd end;
    end.score = DailyScore(levelReached, objectivesDone);
    if (mode != Mode::Daily) { // a replayed daily run: someone else's score, nobody's best
        end.best = end.score;
        return end;
    }
    Preferences& player = PlayerPreferences();
    const int before = DailyBest(player, day);
    end.best = RecordDailyScore(player, day, end.score);
    end.newBest = end.score > before;
    if (end.newBest) {
        SharedRun run;
        std::string error;
        player.Set(kDailyBestCodeKey, RecordedRun(run, error) ? ShareCode::Encode(run) : std::string());
    }
    return end;
}

void RunSession::Reset() {
    GiveBack();
    mode = Mode::Main;
    runKind = SharedRun::Mode::Level;
    day = DailyDate{};
    resumeAt = recordedFrom = SharedRun::Resume{};
    resumeArmed = recording = dailyRequested = mainRequested = false;
    recorder.reset();
    recordedFrames = 0;
    deliver = nullptr;
    replayTrack = nullptr;
    hidden = false;
}

} // namespace sb
