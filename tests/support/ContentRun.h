#pragma once
// The game on a content folder for a few frames, in this process: what the content
// check accepts must load and run. Shared by the content fuzz test of the suite and
// the libFuzzer target.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sb {
class Engine;
}

namespace sb::test {

struct ContentRun {
    bool loaded = false;             // the folder opened without errors and scene 0 was built
    std::vector<std::string> errors; // content errors, then the run's error lines
    int frames = 0;                  // frames stepped
};

// Opens `folder`, applies its project settings, loads scene 0 and steps `frames`
// frames of 1/60 s: the screen is held from the first layout on (1.6 s), with a
// swipe up and one to the right. A fresh in-memory settings store, layer table,
// pointer and process-wide gauge each time, so runs do not depend on each other.
// `atEnd` sees the engine after the last frame.
ContentRun RunContentFrames(const std::filesystem::path& folder, int frames, const std::function<void(Engine&)>& atEnd = {});

} // namespace sb::test
