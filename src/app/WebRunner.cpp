// The browser's RunWindowed (web builds only): the page's frame callback runs
// the main loop one step at a time, so this never returns once the canvas is
// up; under node there is no page and the game runs headless.
#include "app/WindowRunner.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/InputOption.h"
#include "app/ShareOption.h"
#include "app/Watch.h"
#include "app/WindowGame.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/EventInput.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/WebPlatform.h"
#include "engine/settings/FileSettingsStore.h"
#include "game/session/RunSession.h"

namespace sb::app {
namespace {

// Lives as long as the page: the browser calls back into it every frame.
struct WebSession {
    EventInput input;
    WebPlatform platform;
    WindowGame game;
    std::unique_ptr<MainLoop> loop;
    double stepSeconds = 0; // summed time inside Step, for the page's frame-time readout
    double owedMs = 0, lastCallMs = 0; // the display's time not yet played, for steady frames
    bool suspended = false;
};

// The game plays steady frames of kHeadlessFrameTime (so a run shared from it replays
// frame for frame); a display faster than that skips the callbacks that come early.
constexpr double kFrameMs = 1000.0 * static_cast<double>(kHeadlessFrameTime);
bool FrameDue(WebSession& s) {
    const double now = emscripten_get_now();
    s.owedMs = s.lastCallMs > 0 ? s.owedMs + (now - s.lastCallMs) : kFrameMs;
    s.lastCallMs = now;
    // A little early still counts: a 60 Hz display's callbacks jitter around the frame.
    if (s.owedMs < kFrameMs - 2.0) return false;
    // One step a callback at most: a slow display plays slower rather than in bursts.
    s.owedMs = std::min(s.owedMs - kFrameMs, kFrameMs);
    return true;
}

void StepFrame(void* user) {
    auto& s = *static_cast<WebSession*>(user);
    // Held frames do not run, so no game time passes while the page is held
    // or the context is lost.
    if (s.platform.Suspended()) {
        s.suspended = true;
        return;
    }
    if (s.suspended) {
        s.suspended = false;
        s.loop->Resume();
        s.lastCallMs = 0;
    }
    if (!FrameDue(s)) return;
    const auto begin = std::chrono::steady_clock::now();
    if (!s.loop->Step()) {
        emscripten_cancel_main_loop();
        return;
    }
    s.stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The page hides its loading message at the first frame and shows the timings.
    EM_ASM({ if (Module['onFrame']) Module['onFrame']($0, $1); }, static_cast<double>(s.loop->Frames()), s.stepSeconds * 1000.0);
}

WebSession* running = nullptr; // the page's session, for spinblade_watch

void SyncStore() {
    EM_ASM({ if (Module['syncStore']) Module['syncStore'](); });
}

} // namespace

// The browser check reads how many sounds the page's game has started.
extern "C" EMSCRIPTEN_KEEPALIVE int spinblade_audio_plays() {
    const Audio* audio = Audio::Current();
    return audio ? static_cast<int>(audio->PlayCount()) : 0;
}

// The page's view of --watch: the objects named by the lines of `paths` as the
// report's "watch" would show them now, as JSON ({} before the game runs). The
// browser check reads the blade's position through it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* spinblade_watch(const char* paths) {
    static std::string answer;
    answer = "{}";
    if (!running || !paths) return answer.c_str();
    std::vector<std::string> names;
    std::istringstream lines(paths);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.push_back(line);
    Watch watch(std::move(names), -1);
    nlohmann::json report;
    watch.Write(running->game.engine.world, report);
    answer = report.value("watch", nlohmann::json::object()).dump();
    return answer.c_str();
}

WindowRun RunWindowed(const Options& options) {
    WindowRun run;
    if (!options.screenshotFile.empty()) {
        run.error = "the browser writes no screenshot files";
        return run;
    }
    // Before the game's engine exists (see RunWindowed on the desktop).
    if (!RecordGhostTrack(options)) {
        run.opened = true;
        run.exitCode = 1;
        return run;
    }
    auto session = std::make_unique<WebSession>();
    if (!LoadInputOption(options, session->input)) {
        run.opened = true; // the arguments were bad, not the display
        run.exitCode = 2;
        return run;
    }
    if (!session->platform.Open("#canvas", run.error)) {
        // Under node there is no page and the game runs headless; a page whose
        // browser has no WebGL2 says so to the player instead.
        if (!EM_ASM_INT({ return typeof document !== 'undefined' ? 1 : 0; })) return run;
        Log::Error("Cannot run in this browser: " + run.error);
        EM_ASM({ if (Module['onNoDisplay']) Module['onNoDisplay'](UTF8ToString($0)); }, run.error.c_str());
        run.opened = true;
        run.exitCode = 1;
        return run;
    }
    run.opened = true;
    FileSettingsStore::afterSave = SyncStore;
    if (!session->game.Start(options)) {
        run.exitCode = 1;
        return run;
    }
    LoopSettings loop;
    loop.seconds = options.seconds;
    // Steady frames: any run can be shared from its end screen and replays frame for frame,
    // and a shared run replays as it was played.
    loop.fixedFrameTime = kHeadlessFrameTime;
    loop.afterFrame = [] { RunSession::CaptureFrame(); };
    // The Share buttons: the page makes the code a link and copies it where the browser lets it, else shows it.
    RunSession::deliver = [](const std::string& code) -> std::string {
        Log::Info("Share code (" + std::to_string(code.size()) + " characters): " + code);
        char word[32] = "";
        EM_ASM(
            {
                var w = Module['shareLink'] ? Module['shareLink'](UTF8ToString($0)) : "";
                stringToUTF8(String(w || ""), $1, 32);
            },
            code.c_str(), word);
        return word[0] ? std::string(word) : std::string("Code logged");
    };
    TryAfterReplay(options, session->game.engine, session->input, loop);
    session->loop = std::make_unique<MainLoop>(session->game.engine, session->platform, session->input, loop);
    // Frames at the display's rate; never returns (the page owns the session from here).
    running = session.get();
    emscripten_set_main_loop_arg(StepFrame, session.release(), 0, 1);
    return run;
}

} // namespace sb::app
