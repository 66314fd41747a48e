#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "engine/input/InputRecorder.h"

namespace sb {
class Engine;
class EventInput;
class World;
struct LoopSettings;
}

namespace sb::app {

// The runs that bring a level state of their own, set up before the game starts:
// --daily (the day's seed, the daily levels) and --play-code (the code's seed,
// input, length and starting level). Either plays in a settings store in memory,
// so the stored level is neither read nor written. Also notes the stored level
// a --share run starts from. Returns the exit code of a refusal (after one
// error line that says why), or -1 to go on.
int PrepareRunMode(Options& options);

// --share: records the run's input in memory from its first frame; at the end,
// its code goes to the file and to the log (and, in a window, the clipboard).
class ShareRecording {
public:
    // False (after logging why) when the recording cannot start.
    bool Start(const Options& options, uint64_t seed, LoopSettings& loop);
    // The code of the run of `frames` steady frames, written to --share's file;
    // empty (after logging why) when there is none.
    std::string Finish(const Options& options, int64_t frames);

private:
    InputRecorder recorder;
    uint64_t seed = 0;
    bool on = false;
};

// --ghost: the ghost of a --play-code run beside its own replay. Replays it once
// before play, in a world of its own that is gone before the game's starts,
// recording its lead blade's position after every frame, and hands the track to
// the scene's Ghost. The process is then as it was at start-up, so the game's run
// is the same as without it. False (after logging why) when the replay fails.
bool RecordGhostTrack(const Options& options);

// In a window, after a --play-code replay: the player's turn on the same layouts. The
// replay records its lead blade as the ghost's track (unless --ghost made one); when
// its frames are done, the scene loads again from the run's seed and level in memory,
// with the ghost, and the game runs on, on the player's input, until it is closed.
// The player's own input is held out of the replay until their turn.
void TryAfterReplay(const Options& options, Engine& engine, EventInput& input, LoopSettings& loop);

// At a --daily run's end: its score, recorded as the day's best if it beats it;
// one log line, and the report's "daily" section when there is a report.
void FinishDaily(const Options& options, World& world, nlohmann::json* report);

} // namespace sb::app
