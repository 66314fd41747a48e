#pragma once
#include "app/CommandLine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sb {
class EventInput;
class AutoplayInput;
class InputRecorder;
class World;
struct LoopSettings;
}

namespace sb::app {
// Loads the --input script, if one was given, into the input system. False
// (after logging the script's error, which names the line) when it is bad.
bool LoadInputOption(const Options& options, EventInput& input);

// With --record: opens the recording and has the loop capture every frame's
// input into it. False (after logging why) when the file cannot be written.
// The length of a run of `frames` steady frames as --seconds text, and as the
// number the replay's --seconds parses to (the two reports then agree).
std::string RunSecondsText(int64_t frames);
float RunSeconds(int64_t frames);

bool StartRecordOption(const Options& options, uint64_t seed, InputRecorder& recorder, LoopSettings& loop);

// With --autoplay: the automatic player of that kind, fed by the loop before each
// frame from `world`; null without the option.
std::unique_ptr<AutoplayInput> StartAutoplayOption(const Options& options, EventInput& input, World& world, LoopSettings& loop);
} // namespace sb::app
