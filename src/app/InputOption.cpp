/*
 * Turns the run options for input into engine state before the main loop starts. A script is
 * parsed and handed to the input system, while recording and autoplay hook into the loop by
 * wrapping its per-frame callbacks. Each wrapper calls the callback it replaced first, so hooks
 * stack in the order they were installed.
 */
#include "app/InputOption.h"

#include <cstdio>

#include "app/HeadlessRunner.h"

#include "engine/core/Log.h"
#include "engine/core/ParseNumber.h"
#include "engine/input/EventInput.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/platform/MainLoop.h"
#include "game/autoplay/AutoplayInput.h"

namespace sb::app {

bool LoadInputOption(const Options& options, EventInput& input) {
    if (options.inputFile.empty() && options.inputText.empty()) return true;
    InputScript script;
    std::string error;
    // A script file wins over inline text when both are set; the label passed to Parse stands in
    // for a file name.
    const bool loaded = options.inputFile.empty() ? InputScript::Parse(options.inputText, "the share code", script, error)
                                                  : InputScript::Load(options.inputFile, script, error);
    if (!loaded) {
        Log::Error("--input: " + error);
        return false;
    }
    input.SetScript(std::move(script));
    return true;
}

std::string RunSecondsText(int64_t frames) {
    char text[32];
    // The float frame time is slightly above 1/60, so 600 frames give "10.000001", not
    // "10.000000".
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(frames) * kHeadlessFrameTime);
    return text;
}

float RunSeconds(int64_t frames) {
    const std::string text = RunSecondsText(frames);
    float seconds = 0;
    ParseNumber(text, seconds);
    return seconds;
}

bool StartRecordOption(const Options& options, uint64_t seed, InputRecorder& recorder, LoopSettings& loop) {
    if (options.recordFile.empty()) return true;
    std::string error;
    if (!recorder.Open(options.recordFile, seed, error)) {
        Log::Error("--record: " + error);
        return false;
    }
    auto before = loop.afterFrame;
    // The recorder is held by reference and must outlive the loop's use of this callback.
    loop.afterFrame = [&recorder, before] {
        if (before) before();
        recorder.Capture();
    };
    return true;
}

std::unique_ptr<AutoplayInput> StartAutoplayOption(const Options& options, EventInput& input, World& world, LoopSettings& loop) {
    if (options.autoplay.empty()) return nullptr;
    // Any text other than "hold" or "human" selects Dodge.
    const AutoPlayer::Kind kind = options.autoplay == "hold"    ? AutoPlayer::Kind::Hold
                                  : options.autoplay == "human" ? AutoPlayer::Kind::Human
                                                                : AutoPlayer::Kind::Dodge;
    // The human's slips are drawn from the run's seed, apart from the engine's generator.
    auto bot = std::make_unique<AutoplayInput>(AutoPlayer(kind, options.skill.value_or(AutoPlayer::kDefaultSkill), options.seed.value_or(0)), input);
    // The callback keeps only this raw pointer, so the caller must hold the returned owner while
    // the loop runs.
    AutoplayInput* player = bot.get();
    auto before = loop.beforeFrame;
    loop.beforeFrame = [player, &world, before] {
        if (before) before();
        player->BeforeFrame(world);
    };
    return bot;
}

} // namespace sb::app
