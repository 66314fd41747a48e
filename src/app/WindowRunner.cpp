#include "app/WindowRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/InputOption.h"
#include "app/ShareOption.h"
#include "app/WindowGame.h"
#include "engine/core/Log.h"
#include "engine/input/EventInput.h"
#include "engine/input/InputRecorder.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screenshot.h"
#include "game/autoplay/AutoplayInput.h"
#include "game/session/RunSession.h"

namespace sb::app {

std::string SeriesFile(const std::string& file, float seconds) {
    const std::filesystem::path path(file);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "-%gs", static_cast<double>(seconds));
    return (path.parent_path() / (path.stem().string() + stamp + path.extension().string())).string();
}

WindowRun RunWindowed(const Options& options) {
    WindowRun run;
    EventInput input;
    if (!LoadInputOption(options, input)) {
        run.opened = true; // the arguments were bad, not the display
        run.exitCode = 2;
        return run;
    }
    const bool screenshot = !options.screenshotFile.empty();
    if (!options.reportFile.empty() && !CanWriteReport(options.reportFile)) {
        run.opened = true; // the arguments were bad, not the display
        run.exitCode = 1;
        return run;
    }
    SdlPlatform platform;
    WindowOptions window;
    window.vsync = !screenshot;
    window.needVisible = !screenshot;
    if (options.windowWidth > 0) {
        window.width = options.windowWidth;
        window.height = options.windowHeight;
    }
    if (!platform.Open(window, run.error)) return run;
    run.opened = true;

    // Before the game's engine exists: the ghost's replay has an engine of its own, and an
    // engine makes its world, scheduler and mixer the process's current ones (and its world
    // clears the scheduler as it goes), so one made after the game's would leave the game
    // without them.
    if (!RecordGhostTrack(options)) {
        run.exitCode = 1;
        return run;
    }
    WindowGame game;
    if (!game.Start(options)) {
        run.exitCode = 1;
        return run;
    }
    Watch watch(options.watch, options.traceEvery);
    if (!watch.Check(game.engine.world)) {
        run.exitCode = 2;
        return run;
    }

    LoopSettings loop;
    loop.seconds = options.seconds;
    loop.maxFrameRate = 120; // above any display the game targets; bounds a window without vsync
    bool shotWritten = false;
    bool seriesFailed = false;
    std::function<void(int64_t frames)> seriesShot;
    // Outlives the loop, whose callbacks use it.
    auto writeShot = [&platform](const std::string& file) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        std::string error;
        if (!platform.Gl()->ReadPixels(w, h, pixels)) error = "cannot read the frame back";
        else if (WritePng(file, w, h, pixels, error)) return true;
        Log::Error("--screenshot: " + error);
        return false;
    };
    if (screenshot) {
        // Repeatable frames, and at least one of them.
        loop.fixedFrameTime = kHeadlessFrameTime;
        loop.maxFrameRate = 0; // as fast as it draws
        loop.seconds = std::max(options.seconds < 0 ? 1.0f : options.seconds, kHeadlessFrameTime);
        loop.afterLastFrame = [&] { shotWritten = writeShot(options.screenshotFile); };
        // A series from one run: each listed second's frame under the file's name with the time added.
        seriesShot = [&](int64_t frames) {
            for (float t : options.shotTimes)
                if (std::lround(t / kHeadlessFrameTime) == frames && !writeShot(SeriesFile(options.screenshotFile, t))) seriesFailed = true;
        };
    }
    int64_t framesDrawn = 0;
    loop.afterFrame = [&] {
        watch.AfterFrame(game.engine.world);
        RunSession::CaptureFrame();
        if (seriesShot) seriesShot(++framesDrawn);
    };
    // Steady frames, shown at their pace: any run can be shared from its end screen, and its
    // replay repeats the frames one for one; a shared run replays as it was played.
    loop.fixedFrameTime = kHeadlessFrameTime;
    if (!screenshot) loop.maxFrameRate = 1.0f / kHeadlessFrameTime;
    InputRecorder recorder;
    if (!StartRecordOption(options, game.seed, recorder, loop)) {
        run.exitCode = 2;
        return run;
    }
    TryAfterReplay(options, game.engine, input, loop);
    // Screenshots must draw the same picture on every machine: no scale from their frame
    // times. Play at the display's pace (steady frames too) chooses one between levels.
    if (options.renderScale > 0) platform.Gl()->SetSceneScale(options.renderScale);
    else platform.Gl()->ChooseSceneScale(!screenshot);
    ShareRecording share;
    if (!share.Start(options, game.seed, loop)) {
        run.exitCode = 2;
        return run;
    }
    const auto bot = StartAutoplayOption(options, input, game.engine.world, loop);
    // The Share buttons: the code in the log, on the terminal and on the clipboard.
    RunSession::deliver = [&platform](const std::string& code) -> std::string {
        Log::Info("Share code (" + std::to_string(code.size()) + " characters): " + code);
        std::printf("%s\n", code.c_str());
        std::fflush(stdout);
        std::string error;
        if (platform.CopyToClipboard(code, error)) return "Code copied";
        Log::Error("Cannot copy the share code to the clipboard: " + error);
        return "Code printed";
    };
    const int64_t frames = RunMainLoop(game.engine, platform, input, loop);
    RunSession::deliver = nullptr; // it holds the platform
    recorder.Close(RunSecondsText(frames));
    if (const std::string code = share.Finish(options, frames); !code.empty()) {
        std::string error;
        if (platform.CopyToClipboard(code, error)) Log::Info("Share code copied to the clipboard");
        else Log::Error("Cannot copy the share code to the clipboard: " + error);
    }
    if (screenshot && (!shotWritten || seriesFailed)) run.exitCode = 1;
    if (!options.reportFile.empty()) {
        const float seconds = loop.fixedFrameTime > 0 ? RunSeconds(frames) : loop.seconds;
        nlohmann::json report = BuildReport(game.engine, frames, seconds, game.seed, &watch);
        FinishDaily(options, game.engine.world, &report);
        if (!WriteReport(report, options.reportFile)) run.exitCode = 1;
    } else {
        FinishDaily(options, game.engine.world, nullptr);
    }
    return run;
}

} // namespace sb::app
