#pragma once
#include <string>

#include "app/CommandLine.h"

namespace sb::app {

struct WindowRun {
    bool opened = false; // false: no window could be opened (see error)
    int exitCode = 0;
    std::string error;
};

// Runs the game in a window until it is closed or --seconds have passed; with
// --screenshot, runs --seconds (default 1) of 1/60 s frames and writes the last
// frame as a PNG. When the main scene has nothing to draw, the first-look
// scene is shown instead.
WindowRun RunWindowed(const Options& options);

// The file of one --shots frame: "shot.png" at 2.5 s is "shot-2.5s.png", in the same folder.
std::string SeriesFile(const std::string& file, float seconds);

} // namespace sb::app
