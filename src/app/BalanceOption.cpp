/*
 * Plays a set number of levels automatically and measures them, then prints and saves the figures;
 * it also plots figures saved by earlier runs. StartLevelsOption must run before the main loop,
 * because it hooks a probe into the loop's frame callbacks. FinishLevelsOption reads that probe
 * once the loop has ended. RunPlot needs no engine and works from files alone.
 */
#include "app/BalanceOption.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/BalanceProbe.h"
#include "game/autoplay/BalanceRun.h"

namespace sb::app {

// What loop already holds matters: its callbacks are kept and called from the new ones, and
// fixedFrameTime is copied here, so a later change to it would not reach the probe.
std::unique_ptr<BalanceProbe> StartLevelsOption(const Options& options, uint64_t seed, Engine& engine, NullPlatform& platform,
                                                LoopSettings& loop) {
    if (options.levels <= 0) return nullptr;
    auto probe = std::make_unique<BalanceProbe>(options.autoplay, seed, options.levels, kBalanceAttemptLimit);
    if (options.autoplay == "human") probe->SetSkill(options.skill.value_or(AutoPlayer::kDefaultSkill));
    // The hooks hold this bare pointer, so the caller must keep the returned probe until the loop
    // is done.
    BalanceProbe* p = probe.get();
    loop.seconds = -1; // until the levels are played
    // Frame time as the soak measures it: the engine's frame alone, on the wall clock.
    auto started = std::make_shared<std::chrono::steady_clock::time_point>();
    auto before = loop.beforeFrame;
    auto after = loop.afterFrame;
    loop.beforeFrame = [before, started] {
        if (before) before();
        *started = std::chrono::steady_clock::now();
    };
    loop.afterFrame = [after, started, p, &engine, &platform, frame = loop.fixedFrameTime] {
        // Taken before the earlier afterFrame hook runs, so that hook's work is not counted.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - *started).count();
        if (after) after();
        // With a fixed step the probe's clock follows it: at 1/60 s a frame it gets 1/60, however
        // long the frame really took.
        if (p->AfterFrame(engine.world, frame > 0 ? frame : wall) == BalanceProbe::Action::Reload)
            engine.scenes.LoadScene(engine.scenes.ActiveSceneIndex());
        p->AddFrameTime(wall);
        if (p->Done()) platform.RequestQuit();
    };
    return probe;
}

bool FinishLevelsOption(const Options& options, const BalanceProbe& probe) {
    nlohmann::json j = probe.Run().ToJson();
    nlohmann::json& soak = j["soak"];
    // Set to an empty array first, so a run without samples writes [] and not null.
    soak = nlohmann::json::array();
    for (const BalanceProbe::Sample& s : probe.Samples())
        soak.push_back({{"levels", s.levels}, {"residentMB", s.residentMB}, {"frameMs", s.frameMs}});
    const auto& t = j["totals"];
    std::printf("%s: %d of %d levels cleared, %d tries, median %.1f s a level\n", options.autoplay.c_str(), t["cleared"].get<int>(),
                t["levels"].get<int>(), t["attempts"].get<int>(), t["medianSeconds"].get<double>());
    if (options.balanceFile.empty()) return true;
    std::ofstream out(options.balanceFile);
    if (!out || !(out << j.dump(2) << '\n')) {
        Log::Error("--balance: cannot write \"" + options.balanceFile + "\"");
        return false;
    }
    return true;
}

int RunPlot(const Options& options) {
    std::vector<BalanceRun> runs;
    for (const std::string& file : options.plotInputs) {
        BalanceRun run;
        std::string error;
        // Loading comes before the output is opened, so a bad input leaves an existing plot file
        // as it was.
        if (!BalanceRun::Load(file, run, error)) {
            Log::Error("--plot: " + error);
            return 2;
        }
        runs.push_back(std::move(run));
    }
    std::ofstream out(options.plotFile);
    if (!out || !(out << BalancePlotSvg(runs))) {
        Log::Error("--plot: cannot write \"" + options.plotFile + "\"");
        return 1;
    }
    std::printf("%s", BalanceTable(runs).c_str());
    return 0;
}

} // namespace sb::app
