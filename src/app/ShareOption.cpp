#include "app/ShareOption.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "app/HeadlessRunner.h"
#include "app/InputOption.h"
#include "app/MainScene.h"
#include "engine/content/ContentVersion.h"
#include "engine/core/EchoText.h"
#include "engine/core/Log.h"
#include "engine/core/ParseNumber.h"
#include "engine/core/Random.h"
#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/EventInput.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/MainLoop.h"
#include "engine/preferences/Preferences.h"
#include "engine/scene/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "engine/settings/SettingsStore.h"
#include "game/audio/SoundDirector.h"
#include "game/daily/DailyRun.h"
#include "game/flow/Level.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/Analytics.h"
#include "game/services/MemoryAnalytics.h"
#include "game/share/Ghost.h"
#include "game/share/ShareCode.h"

namespace sb::app {

namespace {

// The stored level a run starts from; objectives 0 when the store holds no level data yet.
struct LevelStart {
    int levelNumber = 1;
    bool bonusLevel = false;
    int maxObjectives = 0;
};
LevelStart runStart;
SharedRun::Mode runMode = SharedRun::Mode::Level;
int64_t replayFrames = -1; // a --play-code run's frames; -1 otherwise
std::vector<Vec3> ghostTrack; // its lead blade after each frame, for the player's turn
std::unique_ptr<Preferences> playerPreferences; // the player's own, set aside while a run plays in memory

LevelStart ReadLevelStart() {
    const Level level;
    return LevelStart{level.LevelNumber(), level.BonusLevel(), level.HasData() ? level.MaxObjectives() : 0};
}

// A store in memory holding `start` as the game itself leaves such a state: the
// keys it would have written and no others, so a replay's report shows the same store.
void PlayInMemory(const LevelStart& start) {
    auto store = std::make_unique<MemorySettingsStore>();
    if (start.levelNumber != 1) store->SetInts({{Level::kLevelNumberKey, start.levelNumber}, {Level::kBonusLevelKey, start.bonusLevel ? 1 : 0}});
    else if (start.bonusLevel) store->SetInt(Level::kBonusLevelKey, 1);
    if (start.maxObjectives > 0) store->SetInts({{Level::kHasDataKey, 1}, {Level::kMaxObjectivesKey, start.maxObjectives}});
    SettingsStore::SetCurrent(std::move(store));
    // Nor are its levels the player's progress to report.
    Analytics::Install(std::make_unique<MemoryAnalytics>());
    // Nor its records and hints the player's: the run keeps them in memory, with the
    // player's sound switches. The daily best goes to the player's own file at the end.
    if (!playerPreferences) playerPreferences = Preferences::ReleaseCurrent();
    auto preferences = std::make_unique<Preferences>();
    for (const PreferenceKey<bool>& key : {kSoundOn, kMusicOn, kVibrationOn}) preferences->Set(key, playerPreferences->Get(key));
    Preferences::SetCurrent(std::move(preferences));
}

bool CurrentContentVersion(const Options& options, uint32_t& version) {
    std::string error;
    if (ContentVersion(ContentFolder(options), version, error)) return true;
    Log::Error(error);
    return false;
}

} // namespace

int PrepareRunMode(Options& options) {
    if (options.daily) {
        DailyDate day = DailyToday();
        if (!options.dailyDate.empty() && !ParseDailyDate(options.dailyDate, day)) {
            Log::Error("--daily needs a day as YYYY-MM-DD (1970 or later), got \"" + EchoText(options.dailyDate) + "\"");
            return 2;
        }
        options.dailyDate = DailyDateText(day);
        options.seed = DailySeed(day);
        runMode = SharedRun::Mode::Daily;
        runStart = LevelStart{DailyRules::kFirstLevel, false, DailyRules::kObjectives};
        PlayInMemory(runStart);
        Log::Info("Daily run of " + options.dailyDate + " (seed " + std::to_string(*options.seed) + ")");
        return -1;
    }
    if (!options.playCode.empty()) {
        SharedRun run;
        std::string error;
        if (!ShareCode::Decode(options.playCode, run, error)) {
            Log::Error(error);
            return 2;
        }
        uint32_t version = 0;
        if (!CurrentContentVersion(options, version)) return 1;
        if (!ShareCode::CheckContent(run, version, error)) {
            Log::Error(error);
            return 2;
        }
        options.seed = run.seed;
        options.inputText = ShareCode::ScriptText(run);
        float replaySeconds = 0;
        ParseNumber(ShareCode::SecondsText(run), replaySeconds);
        replayFrames = std::llround(static_cast<double>(replaySeconds) / static_cast<double>(kHeadlessFrameTime));
        // A length given on the command line cuts the replay short or lets the game run on after it.
        if (options.seconds < 0) {
            options.seconds = replaySeconds;
            options.secondsFromCode = true;
        }
        runMode = run.mode;
        runStart = LevelStart{run.levelNumber, run.bonusLevel, run.maxObjectives};
        PlayInMemory(runStart);
        Log::Info(std::string("Replaying a shared ") + (run.mode == SharedRun::Mode::Daily ? "daily run" : "run") + " of " + ShareCode::SecondsText(run) +
                  " s (seed " + std::to_string(run.seed) + ")");
        return -1;
    }
    runMode = SharedRun::Mode::Level;
    if (!options.shareFile.empty()) runStart = ReadLevelStart();
    return -1;
}

bool ShareRecording::Start(const Options& options, uint64_t runSeed, LoopSettings& loop) {
    if (options.shareFile.empty()) return true;
    std::string error;
    if (!recorder.OpenInMemory(runSeed, error)) {
        Log::Error("--share: " + error);
        return false;
    }
    seed = runSeed;
    on = true;
    auto before = loop.afterFrame;
    loop.afterFrame = [this, before] {
        if (before) before();
        recorder.Capture();
    };
    return true;
}

std::string ShareRecording::Finish(const Options& options, int64_t frames) {
    if (!on) return {};
    SharedRun run;
    std::string error;
    if (!InputScript::Parse(recorder.Text(), "the run's input", run.input, error)) {
        Log::Error("--share: " + error);
        return {};
    }
    if (!CurrentContentVersion(options, run.contentVersion)) return {};
    run.mode = runMode;
    run.seed = seed;
    run.levelNumber = runStart.levelNumber;
    run.bonusLevel = runStart.bonusLevel;
    run.maxObjectives = runStart.maxObjectives;
    // The length as the replay's --seconds reads it, so the same frames: the run's own
    // --seconds when it had one, else the frames it ran.
    double seconds = options.seconds;
    if (options.seconds < 0) ParseNumber(RunSecondsText(frames), seconds);
    run.micros = std::llround(seconds * 1e6);
    // The frame clock sums float steps, so the last frame's events can stamp a hair past
    // the length asked for: the run lasts at least to them (the same frames either way).
    if (!run.input.Empty()) run.micros = std::max<int64_t>(run.micros, std::llround(run.input.Entries().back().seconds * 1e6));
    const std::string code = ShareCode::Encode(run);
    std::ofstream out(options.shareFile);
    if (!out || !(out << code << '\n')) {
        Log::Error("--share: cannot write the share code to \"" + EchoText(options.shareFile) + "\"");
        return {};
    }
    Log::Info("Share code (" + std::to_string(code.size()) + " characters): " + code);
    return code;
}

bool RecordGhostTrack(const Options& options, bool windowed) {
    if (options.playCode.empty() || replayFrames < 0 || (!windowed && !options.ghost)) return true;
    std::vector<Vec3> track;
    track.reserve(static_cast<size_t>(replayFrames));
    {
        const uint64_t seed = options.seed.value_or(0);
        EventInput input;
        if (!LoadInputOption(options, input)) return false;
        Random::InitState(seed);
        PhysicsWorld physics; // outlives the engine, whose objects leave it on destruction
        Engine engine;
        engine.physics = &physics;
        if (!SetUpMainScenes(engine, options)) return false;
        NullPlatform platform;
        LoopSettings loop;
        loop.fixedFrameTime = kHeadlessFrameTime;
        loop.seconds = static_cast<float>(static_cast<double>(replayFrames) * static_cast<double>(kHeadlessFrameTime));
        Ghost::RecordInto(&track);
        RunMainLoop(engine, platform, input, loop);
        Ghost::RecordInto(nullptr);
    }
    // Start-up's state again: the game's run starts as if the ghost's had never been.
    Time::Reset();
    Input::Reset();
    Haptics::ResetCounts();
    GameManager::fever = 0.0f;
    LevelManager::activeBonusRound = false;
    PlayInMemory(runStart);
    Random::InitState(options.seed.value_or(0));
    ghostTrack = std::move(track);
    // In a window the ghost waits for the player's turn; with --ghost it follows the replay too.
    if (options.ghost) Ghost::SetTrack(ghostTrack);
    return true;
}

void TryAfterReplay(const Options& options, Engine& engine, LoopSettings& loop) {
    if (options.playCode.empty() || replayFrames < 0) return;
    if (options.secondsFromCode) loop.seconds = -1; // until the window is closed
    auto before = loop.afterFrame;
    auto frames = std::make_shared<int64_t>(0);
    const uint64_t seed = options.seed.value_or(0);
    loop.afterFrame = [before, frames, seed, &engine] {
        if (before) before();
        if (++*frames != replayFrames) return;
        // Between two frames, as at start-up: the same seed and level give the same layouts.
        Log::Info("Your turn: the same layouts, from the start");
        Random::InitState(seed);
        GameManager::fever = 0.0f;
        LevelManager::activeBonusRound = false;
        PlayInMemory(runStart);
        Ghost::SetTrack(ghostTrack);
        engine.scenes.LoadSceneNow(engine.world, 0);
    };
}

void FinishDaily(const Options& options, World& world, nlohmann::json* report) {
    if (!options.daily) return;
    DailyDate day;
    ParseDailyDate(options.dailyDate, day);
    const LevelManager* manager = world.FindObjectOfType<LevelManager>();
    const Level level;
    const int done = manager ? level.MaxObjectives() - manager->currentObjectivesCount : 0;
    const int score = DailyScore(level.LevelNumber(), done);
    const int best = RecordDailyScore(playerPreferences ? *playerPreferences : Preferences::Current(), day, score);
    Log::Info("Daily run of " + options.dailyDate + ": score " + std::to_string(score) + ", best of the day " + std::to_string(best));
    if (report) (*report)["daily"] = {{"date", options.dailyDate}, {"seed", DailySeed(day)}, {"score", score}, {"best", best}};
}

} // namespace sb::app
