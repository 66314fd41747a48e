#pragma once
#include "app/CommandLine.h"

namespace sb {
class Engine;
}

namespace sb::app {
// Fills the engine's scene list and loads scene 0. False (after logging why) when it cannot.
bool SetUpMainScenes(Engine& engine, const Options& options);
} // namespace sb::app
