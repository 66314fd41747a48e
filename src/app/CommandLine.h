#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sb::app {

struct Options {
    bool help = false;
    bool headless = false;
    float seconds = -1; // < 0: not given
    std::optional<uint64_t> seed;
    std::string reportFile;
    std::string inputFile;
    std::string screenshotFile;
    // With --screenshot: further frames to write, in seconds of the run, each to FILE's name with "-<seconds>s" added.
    std::vector<float> shotTimes;
    int windowWidth = 0, windowHeight = 0; // 0: the platform's default
    // The 3D scene's render scale (0.25 to 1); 0: chosen between levels from frame times
    // in a window that follows the real clock, full size in runs of fixed frames.
    float renderScale = 0;
    bool checkContent = false;
    std::string contentDir; // empty: the shipped content
    std::string dataDir; // the settings store's folder; empty: FileSettingsStore::DefaultDirectory()
    std::vector<std::string> watch; // object paths whose state the report carries
    float traceEvery = -1; // > 0: the report samples the watched objects every this many seconds
    std::string layout;     // "normal" or "bonus": only that kind all run, the first at load; empty: as played

    // Automatic play, balance runs and recordings.
    std::string recordFile;  // write the run's seed and input as an input script
    std::string autoplay;    // empty, "dodge", "hold" or "human"
    std::optional<float> skill; // with --autoplay human: 0 (new) to 1 (practised)
    int levels = 0;          // above 0: play this many levels (with --autoplay), then stop
    std::string balanceFile; // the per-level figures of a --levels run
    std::string renderAudioDir; // write every clip and music loop as WAV files there, then exit
    // Daily runs and shared runs.
    bool daily = false;      // play the daily run (its seed from the UTC date, its levels in memory)
    std::string dailyDate;   // with --daily: the day as YYYY-MM-DD; empty: today (UTC)
    std::string playCode;    // replay the run a share code holds
    std::string shareFile;   // write the run's share code to this file at its end
    bool ghost = false;      // with --play-code: the ghost follows the replay too (a window shows it in the player's turn anyway)
    // Not from the command line: the input of a --play-code run, as input script text.
    std::string inputText;
    bool secondsFromCode = false; // --seconds came from the code, not the command line
    std::string plotFile;    // an SVG plot of balance files...
    std::vector<std::string> plotInputs; // ...these
};

struct ParseResult {
    Options options;
    std::string error; // empty when the arguments were good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();

} // namespace sb::app
