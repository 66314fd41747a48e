#include "app/HeadlessRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/BalanceOption.h"
#include "app/InputOption.h"
#include "app/MainScene.h"
#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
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
#include "game/util/ReportSections.h"

namespace sb::app {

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

nlohmann::json BuildReport(Engine& engine, int frames, float seconds, uint64_t seed) {
    nlohmann::json report;
    report["frames"] = frames;
    report["seconds"] = seconds;
    report["seed"] = seed;
    nlohmann::json store = nlohmann::json::object();
    for (auto& [key, value] : SettingsStore::Current().Entries()) store[key] = value;
    report["store"] = store;
    WriteReportSections(engine.world, [&](const std::string& key, nlohmann::json value) { SetDotted(report, key, std::move(value)); });
    return report;
}

bool WriteReport(const nlohmann::json& report, const std::string& file) {
    std::ofstream out(file);
    if (!out || !(out << report.dump(2) << '\n')) {
        Log::Error("Cannot write the report to \"" + file + "\"");
        return false;
    }
    return true;
}

int RunHeadless(const Options& options) {
    uint64_t seed = options.seed.value_or(0);
    EventInput input;
    if (!LoadInputOption(options, input)) return 2;
    Random::InitState(seed);
    PhysicsWorld physics; // outlives the engine, whose objects leave it on destruction
    Engine engine;
    engine.physics = &physics;
    if (!SetUpMainScenes(engine, options)) return 1;
    float seconds = options.seconds < 0 ? 10.0f : options.seconds;
    NullPlatform platform;
    LoopSettings loop;
    loop.seconds = seconds;
    loop.fixedFrameTime = kHeadlessFrameTime;
    InputRecorder recorder;
    if (!StartRecordOption(options, seed, recorder, loop)) return 2;
    const auto bot = StartAutoplayOption(options, input, engine.world, loop);
    const auto levels = StartLevelsOption(options, seed, engine, platform, loop);
    const int frames = RunMainLoop(engine, platform, input, loop);
    recorder.Close(RunSecondsText(frames));
    if (levels) {
        const bool written = FinishLevelsOption(options, *levels);
        if (options.reportFile.empty()) return written ? 0 : 1;
        seconds = RunSeconds(frames);
    }
    nlohmann::json report = BuildReport(engine, frames, seconds, seed);
    if (!options.reportFile.empty()) return WriteReport(report, options.reportFile) ? 0 : 1;
    std::printf("%s\n", report.dump(2).c_str());
    return 0;
}

} // namespace sb::app
