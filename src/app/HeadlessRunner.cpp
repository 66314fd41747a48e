/*
 * Runs the game without a window for a set time and reports what happened as JSON, to a file or to
 * stdout. RunHeadless checks the input and the report file first, then builds the engine, hooks
 * the options into the loop's callbacks, runs the loop and closes the recordings before it builds
 * the report. A signal sets one shared flag that the loop watches, so a stopped run takes the same
 * way out as a finished one, with its own exit code.
 */
#include "app/HeadlessRunner.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "app/BalanceOption.h"
#include "app/InputOption.h"
#include "app/MainScene.h"
#include "app/ShareOption.h"
#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/EchoText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventInput.h"
#include "engine/input/InputRecorder.h"
#include "game/autoplay/AutoplayInput.h"
#include "game/autoplay/BalanceProbe.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/settings/SettingsStore.h"
#include "game/GameModule.h"
#include "game/session/RunSession.h"
#include "game/util/ReportSections.h"

namespace sb::app {

// Walks down one object per dot and creates those that are missing. For "score.best" it steps into
// report["score"] and writes "best" there. A second write to the same key replaces the first; a
// step through a value that is already a number or text makes the JSON library throw.
void SetDotted(nlohmann::json& report, const std::string& key, nlohmann::json value) {
    nlohmann::json* node = &report;
    size_t start = 0;
    for (;;) {
        size_t dot = key.find('.', start);
        std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (dot == std::string::npos) {
            (*node)[part] = std::move(value);
            return;
        }
        node = &(*node)[part];
        start = dot + 1;
    }
}

nlohmann::json BuildReport(Engine& engine, int64_t frames, float seconds, uint64_t seed, const Watch* watch) {
    nlohmann::json report;
    report["frames"] = frames;
    report["seconds"] = seconds;
    report["seed"] = seed;
    nlohmann::json store = nlohmann::json::object();
    for (auto& [key, value] : SettingsStore::Current().Entries()) store[key] = value;
    report["store"] = store;
    // The sections come after the fixed keys above, so a section using the name "frames" or "seed"
    // would replace that value.
    WriteReportSections(engine.world, [&](const std::string& key, nlohmann::json value) { SetDotted(report, key, std::move(value)); });
    if (watch) watch->Write(engine.world, report);
    return report;
}

bool CanWriteReport(const std::string& file) {
    // A report from an earlier run stays untouched until this one replaces it; a
    // file made only to find out is removed again.
    bool created = true;
    // O_EXCL makes the call fail if the file exists, which is how created is known to be true.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        // Without O_TRUNC the old content survives, and O_NONBLOCK makes a pipe without a reader
        // fail at once where it would otherwise block.
        fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0) {
        Log::Error("Cannot write the report to \"" + EchoText(file) + "\": " + std::strerror(errno));
        return false;
    }
    ::close(fd);
    if (created) ::unlink(file.c_str());
    return true;
}

namespace {
// The handler does no more than store the signal's number here, in the type meant for that; 0
// stands for no signal.
volatile std::sig_atomic_t stopSignal = 0;
extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

// SIGINT and SIGTERM end the run after the current frame, so the report is still written.
// A stop during start-up (reading the input script, loading the content) ends the run
// before its first frame, with a report of no frames.
class StopSignals {
public:
    StopSignals() {
        // Cleared before the handlers go in, so that a signal arriving right afterwards is not
        // lost.
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        // Start-up reads files with the handler in place; a signal must not fail a read.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt);
        sigaction(SIGTERM, &action, &oldTerm);
    }
    // Puts back the handlers that were there before, on every way out of RunHeadless.
    ~StopSignals() {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
    }

private:
    struct sigaction oldInt {}, oldTerm {};
};
} // namespace

bool WriteReport(const nlohmann::json& report, const std::string& file) {
    std::ofstream out(file);
    if (!out || !(out << report.dump(2) << '\n')) {
        Log::Error("Cannot write the report to \"" + EchoText(file) + "\"");
        return false;
    }
    return true;
}

int RunHeadless(const Options& options) {
    // First of all: large content or a long input script make start-up take seconds.
    StopSignals signals;
    uint64_t seed = options.seed.value_or(0);
    EventInput input;
    if (!LoadInputOption(options, input)) return 2;
    if (!options.reportFile.empty() && !CanWriteReport(options.reportFile)) return 1;
    if (!RecordGhostTrack(options)) return 1;
    // Seeded before the scenes are set up, so that random draws made while loading already follow
    // the seed.
    Random::InitState(seed);
    PhysicsWorld physics; // outlives the engine, whose objects leave it on destruction
    Engine engine;
    engine.physics = &physics;
    if (!SetUpMainScenes(engine, options)) return 1;
    Watch watch(options.watch, options.traceEvery);
    if (!watch.Check(engine.world)) return 2;
    float seconds = options.seconds < 0 ? 10.0f : options.seconds;
    NullPlatform platform;
    LoopSettings loop;
    loop.seconds = seconds;
    loop.fixedFrameTime = kHeadlessFrameTime;
    loop.stop = &stopSignal;
    loop.afterFrame = [&] {
        watch.AfterFrame(engine.world);
        RunSession::CaptureFrame();
    };
    InputRecorder recorder;
    // The options from here on receive the loop as set up above, so its step, stop flag and
    // callback have to be in place first.
    if (!StartRecordOption(options, seed, recorder, loop)) return 2;
    ShareRecording share;
    if (!share.Start(options, seed, loop)) return 2;
    const auto bot = StartAutoplayOption(options, input, engine.world, loop);
    // Copies the fixed step, chains the callbacks set so far and lifts the time limit, which is
    // why it comes after them.
    const auto levels = StartLevelsOption(options, seed, engine, platform, loop);
    const int64_t frames = RunMainLoop(engine, platform, input, loop);
    recorder.Close(RunSecondsText(frames));
    share.Finish(options, frames);
    if (levels) {
        const bool written = FinishLevelsOption(options, *levels);
        if (options.reportFile.empty() && !stopSignal) return written ? 0 : 1;
        // A --levels run is not bound by the seconds asked for, so its length is worked out from
        // the frames.
        seconds = RunSeconds(frames);
    }
    // A stopped run reports the time it really covered: 90 frames of 1/60 s make 1.5 s.
    const float ran = stopSignal ? static_cast<float>(frames) * kHeadlessFrameTime : seconds;
    nlohmann::json report = BuildReport(engine, frames, ran, seed, &watch);
    FinishDaily(options, engine.world, &report);
    int exitCode = 0;
    if (stopSignal) {
        report["stoppedBy"] = stopSignal == SIGINT ? "SIGINT" : "SIGTERM";
        Log::Info(std::string("Stopped by ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + " after " + std::to_string(frames) + " frames");
        // The shell's convention for a run ended by a signal: SIGINT (2) gives 130 and SIGTERM
        // (15) gives 143.
        exitCode = 128 + stopSignal;
    }
    // A report that cannot be written gives 1, even after a signal.
    if (!options.reportFile.empty()) return WriteReport(report, options.reportFile) ? exitCode : 1;
    std::printf("%s\n", report.dump(2).c_str());
    return exitCode;
}

} // namespace sb::app
