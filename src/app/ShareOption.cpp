#include "app/ShareOption.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>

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
#include "game/session/RunSession.h"

namespace sb::app {

namespace {

int64_t replayFrames = -1; // a --play-code run's frames; -1 otherwise
SharedRun::Resume replayResume; // where a --play-code run picked up
// What a --share code says the run started from, as the store held it before start-up.
RunSession::LevelStart shareStart;
SharedRun::Mode shareKind = SharedRun::Mode::Level;
// The options hidden replays load their content with.
Options hiddenOptions;
bool ReplayTrack(const SharedRun& run, std::vector<Vec3>& track);
std::vector<Vec3> ghostTrack; // its lead blade after each frame, for the player's turn

bool CurrentContentVersion(const Options& options, uint32_t& version) {
    std::string error;
    if (ContentVersion(ContentFolder(options), version, error)) return true;
    Log::Error(error);
    return false;
}

} // namespace

int PrepareRunMode(Options& options) {
    hiddenOptions = options;
    RunSession::replayTrack = ReplayTrack;
    // Codes made from the game's own Share buttons carry it; without it they are refused on replay.
    if (options.playCode.empty()) {
        std::string error;
        // A content folder that cannot be read says so when it loads; a code then carries version 0.
        ContentVersion(ContentFolder(options), RunSession::contentVersion, error);
    }
    if (options.daily) {
        DailyDate day = DailyToday();
        if (!options.dailyDate.empty() && !ParseDailyDate(options.dailyDate, day)) {
            Log::Error("--daily needs a day as YYYY-MM-DD (1970 or later), got \"" + EchoText(options.dailyDate) + "\"");
            return 2;
        }
        options.dailyDate = DailyDateText(day);
        options.seed = RunSession::BeginDaily(day);
        shareStart = RunSession::ReadLevelStart();
        shareKind = SharedRun::Mode::Daily;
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
        RunSession::contentVersion = version;
        if (!ShareCode::CheckContent(run, version, error)) {
            Log::Error(error);
            return 2;
        }
        options.seed = run.seed;
        // A level from the middle of a session picks up at its clock: the input follows it.
        options.inputText = ShareCode::ScriptText(run, run.resume.unscaledTime);
        float replaySeconds = 0;
        ParseNumber(ShareCode::SecondsText(run), replaySeconds);
        replayFrames = std::llround(static_cast<double>(replaySeconds) / static_cast<double>(kHeadlessFrameTime));
        // A length given on the command line cuts the replay short or lets the game run on after it.
        if (options.seconds < 0) {
            options.seconds = replaySeconds;
            options.secondsFromCode = true;
        }
        RunSession::BeginReplay(run);
        shareStart = RunSession::ReadLevelStart();
        shareKind = run.mode;
        replayResume = run.resume;
        Log::Info(std::string("Replaying a shared ") + (run.mode == SharedRun::Mode::Daily ? "daily run" : "run") + " of " + ShareCode::SecondsText(run) +
                  " s (seed " + std::to_string(run.seed) + ")");
        return -1;
    }
    if (!options.shareFile.empty()) shareStart = RunSession::ReadLevelStart();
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
    run.mode = shareKind;
    run.seed = seed;
    run.levelNumber = shareStart.levelNumber;
    run.bonusLevel = shareStart.bonusLevel;
    run.maxObjectives = shareStart.maxObjectives;
    run.resume = replayResume; // a replay shared again picks up where the original did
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

namespace {

// Replays `run` in a world of its own, where no one sees it, and keeps its lead blade after
// every frame. Whatever of the process the replay touches (the clocks, the generator, the
// values that outlive a scene load, the stores, the current engine) is as it was afterwards,
// so the game's own run, before or around it, plays as if it had never been.
bool ReplayTrack(const SharedRun& run, std::vector<Vec3>& track) {
    Engine* game = Engine::Current();
    const double time = Time::time, unscaledTime = Time::unscaledTime, fixedTime = Time::fixedTime;
    const float timeScale = Time::timeScale, deltaTime = Time::deltaTime, unscaledDeltaTime = Time::unscaledDeltaTime;
    const int64_t frameCount = Time::frameCount;
    const uint64_t seed = Random::Seed(), draws = Random::Draws();
    const float fever = GameManager::fever;
    const bool bonusRound = LevelManager::activeBonusRound, vibrate = Haptics::enabled;
    std::unique_ptr<SettingsStore> store = SettingsStore::ReleaseCurrent();
    std::unique_ptr<Preferences> preferences = Preferences::ReleaseCurrent();
    std::unique_ptr<AnalyticsSDK> analytics = Analytics::Release();
    SettingsStore::SetCurrent(RunSession::MemoryStore({run.levelNumber, run.bonusLevel, run.maxObjectives}));
    Preferences::SetCurrent(std::make_unique<Preferences>());
    Analytics::Install(std::make_unique<MemoryAnalytics>());
    Haptics::enabled = false; // a phone must not buzz for a run it does not show
    bool ok = false;
    {
        EventInput input;
        InputScript script;
        std::string error;
        ok = InputScript::Parse(ShareCode::ScriptText(run, run.resume.unscaledTime), "the share code", script, error);
        if (!ok) Log::Error("The ghost's run: " + error);
        input.SetScript(std::move(script));
        Random::InitState(run.seed);
        RunSession::BeginHidden(run.resume);
        // In the middle of a session the game's physics world serves, between its scenes and
        // empty: a second one would take over as the current world, and leave none when it went.
        std::optional<PhysicsWorld> own;
        if (!game || !game->physics) own.emplace();
        Engine engine; // after the physics world, whose bodies leave it on the engine's destruction
        engine.physics = own ? &*own : game->physics;
        if (ok && SetUpMainScenes(engine, hiddenOptions)) {
            NullPlatform platform;
            LoopSettings loop;
            loop.fixedFrameTime = kHeadlessFrameTime;
            const int64_t frames = std::llround(static_cast<double>(run.micros) / 1e6 / static_cast<double>(kHeadlessFrameTime));
            loop.seconds = static_cast<float>(static_cast<double>(frames) * static_cast<double>(kHeadlessFrameTime));
            track.clear();
            track.reserve(static_cast<size_t>(frames));
            Ghost::RecordInto(&track);
            RunMainLoop(engine, platform, input, loop);
            Ghost::RecordInto(nullptr);
        } else {
            ok = false;
        }
        RunSession::EndHidden();
    }
    Time::time = time;
    Time::unscaledTime = unscaledTime;
    Time::fixedTime = fixedTime;
    Time::timeScale = timeScale;
    Time::deltaTime = deltaTime;
    Time::unscaledDeltaTime = unscaledDeltaTime;
    Time::frameCount = frameCount;
    Time::inFixedStep = false;
    Input::Reset();
    if (!game) Haptics::ResetCounts();
    Haptics::enabled = vibrate;
    Random::RestoreState(seed, draws);
    GameManager::fever = fever;
    LevelManager::activeBonusRound = bonusRound;
    SettingsStore::SetCurrent(std::move(store));
    Preferences::SetCurrent(std::move(preferences));
    Analytics::Install(std::move(analytics));
    if (game) game->MakeCurrent();
    return ok;
}

} // namespace

bool RecordGhostTrack(const Options& options) {
    if (options.playCode.empty() || replayFrames < 0 || !options.ghost) return true;
    SharedRun run;
    std::string error;
    if (!ShareCode::Decode(options.playCode, run, error)) return false; // checked at start-up already
    if (!ReplayTrack(run, ghostTrack)) return false;
    Ghost::SetTrack(ghostTrack);
    return true;
}

void TryAfterReplay(const Options& options, Engine& engine, EventInput& input, LoopSettings& loop) {
    if (options.playCode.empty() || replayFrames < 0) return;
    input.IgnorePushed(true);
    if (options.secondsFromCode) loop.seconds = -1; // until the window is closed
    auto before = loop.afterFrame;
    auto frames = std::make_shared<int64_t>(0);
    const uint64_t seed = options.seed.value_or(0);
    // Without --ghost the replay itself lays the ghost's track for the player's turn.
    const bool recordHere = !options.ghost;
    if (recordHere) {
        ghostTrack.clear();
        ghostTrack.reserve(static_cast<size_t>(replayFrames));
        Ghost::RecordInto(&ghostTrack);
    }
    loop.afterFrame = [before, frames, seed, recordHere, &engine, &input] {
        if (before) before();
        if (++*frames != replayFrames) return;
        if (recordHere) Ghost::RecordInto(nullptr);
        // Between two frames, as at start-up: the same seed, draws and level give the same
        // layouts (the clocks run on: the turn is the player's own, not a replay).
        Log::Info("Your turn: the same layouts, from the start");
        // The sharer's finger is the replay's, not the player's: a run shared while held
        // would otherwise fly the player's carrier on by itself.
        Input::Reset();
        input.IgnorePushed(false);
        Random::RestoreState(seed, replayResume.draws);
        GameManager::fever = replayResume.fever;
        LevelManager::activeBonusRound = replayResume.bonusRound;
        RunSession::PlayInMemory(shareStart);
        RunSession::BeginTurn();
        Ghost::SetTrack(ghostTrack);
        engine.scenes.LoadSceneNow(engine.world, 0);
    };
}

void FinishDaily(const Options& options, World& world, nlohmann::json* report) {
    // Left for the player's own game (HOME) before the end: the run is over, its end screen said so or nothing did.
    if (!options.daily || RunSession::CurrentMode() != RunSession::Mode::Daily) return;
    DailyDate day;
    ParseDailyDate(options.dailyDate, day);
    const LevelManager* manager = world.FindObjectOfType<LevelManager>();
    const Level level;
    const int done = manager ? level.MaxObjectives() - manager->currentObjectivesCount : 0;
    const RunSession::DailyEnd end = RunSession::FinishDaily(level.LevelNumber(), done);
    const int score = end.score, best = end.best;
    Log::Info("Daily run of " + options.dailyDate + ": score " + std::to_string(score) + ", best of the day " + std::to_string(best));
    if (report) (*report)["daily"] = {{"date", options.dailyDate}, {"seed", DailySeed(day)}, {"score", score}, {"best", best}};
}

} // namespace sb::app
