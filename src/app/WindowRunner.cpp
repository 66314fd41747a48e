#include "app/WindowRunner.h"

#include <algorithm>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/InputOption.h"
#include "app/WindowGame.h"
#include "engine/core/Log.h"
#include "engine/input/EventInput.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screenshot.h"

namespace sb::app {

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
    if (!platform.Open(window, run.error)) return run;
    run.opened = true;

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
    if (screenshot) {
        // Repeatable frames, and at least one of them.
        loop.fixedFrameTime = kHeadlessFrameTime;
        loop.seconds = std::max(options.seconds < 0 ? 1.0f : options.seconds, kHeadlessFrameTime);
        loop.afterLastFrame = [&] {
            int w = 0, h = 0;
            std::vector<uint8_t> pixels;
            std::string error;
            if (!platform.Gl()->ReadPixels(w, h, pixels)) error = "cannot read the frame back";
            else if (WritePng(options.screenshotFile, w, h, pixels, error)) shotWritten = true;
            if (!shotWritten) Log::Error("--screenshot: " + error);
        };
    }
    loop.afterFrame = [&] { watch.AfterFrame(game.engine.world); };
    const int64_t frames = RunMainLoop(game.engine, platform, input, loop);
    if (screenshot && !shotWritten) run.exitCode = 1;
    if (!options.reportFile.empty()) {
        const float seconds = loop.fixedFrameTime > 0 ? static_cast<float>(frames) * loop.fixedFrameTime : loop.seconds;
        if (!WriteReport(BuildReport(game.engine, frames, seconds, game.seed, &watch), options.reportFile)) run.exitCode = 1;
    }
    return run;
}

} // namespace sb::app
