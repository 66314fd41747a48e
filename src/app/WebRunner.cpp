// The browser's RunWindowed (web builds only): the page's frame callback runs
// the main loop one step at a time, so this never returns once the canvas is
// up; under node there is no page and the game runs headless.
#include "app/WindowRunner.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <memory>

#include "app/HeadlessRunner.h"
#include "app/InputOption.h"
#include "app/ShareOption.h"
#include "app/WindowGame.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/EventInput.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/WebPlatform.h"
#include "engine/settings/FileSettingsStore.h"

namespace sb::app {
namespace {

// Lives as long as the page: the browser calls back into it every frame.
struct WebSession {
    EventInput input;
    WebPlatform platform;
    WindowGame game;
    std::unique_ptr<MainLoop> loop;
    double stepSeconds = 0; // summed time inside Step, for the page's frame-time readout
};

void StepFrame(void* user) {
    auto& s = *static_cast<WebSession*>(user);
    const auto begin = std::chrono::steady_clock::now();
    if (!s.loop->Step()) {
        emscripten_cancel_main_loop();
        return;
    }
    s.stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The page hides its loading message at the first frame and shows the timings.
    EM_ASM({ if (Module['onFrame']) Module['onFrame']($0, $1); }, static_cast<double>(s.loop->Frames()), s.stepSeconds * 1000.0);
}

void SyncStore() {
    EM_ASM({ if (Module['syncStore']) Module['syncStore'](); });
}

} // namespace

// The browser check reads how many sounds the page's game has started.
extern "C" EMSCRIPTEN_KEEPALIVE int spinblade_audio_plays() {
    const Audio* audio = Audio::Current();
    return audio ? static_cast<int>(audio->PlayCount()) : 0;
}

WindowRun RunWindowed(const Options& options) {
    WindowRun run;
    if (!options.screenshotFile.empty()) {
        run.error = "the browser writes no screenshot files";
        return run;
    }
    auto session = std::make_unique<WebSession>();
    if (!LoadInputOption(options, session->input)) {
        run.opened = true; // the arguments were bad, not the display
        run.exitCode = 2;
        return run;
    }
    if (!session->platform.Open("#canvas", run.error)) return run;
    run.opened = true;
    FileSettingsStore::afterSave = SyncStore;
    if (!RecordGhostTrack(options, true) || !session->game.Start(options)) {
        run.exitCode = 1;
        return run;
    }
    LoopSettings loop;
    loop.seconds = options.seconds;
    // A shared run replays frame for frame as it was played (each display frame one
    // 1/60 s step: at the phone's 60 Hz, its own pace).
    if (!options.playCode.empty()) loop.fixedFrameTime = kHeadlessFrameTime;
    TryAfterReplay(options, session->game.engine, loop);
    session->loop = std::make_unique<MainLoop>(session->game.engine, session->platform, session->input, loop);
    // Frames at the display's rate; never returns (the page owns the session from here).
    emscripten_set_main_loop_arg(StepFrame, session.release(), 0, 1);
    return run;
}

} // namespace sb::app
