#pragma once
#include <filesystem>

#include "app/CommandLine.h"

namespace sb {
class Engine;
class World;
}

namespace sb::app {

// The content folder: --content DIR when given, else a "content" folder next to
// the executable or up to four folders above it (a build tree inside the source
// tree), else the source tree's.
std::filesystem::path ContentFolder(const Options& options);

// Opens the content folder, applies its project settings (layer names and the
// layer-pair table), fills the engine's scene list from them and loads scene 0.
// Content errors are logged; false when the main scene cannot be loaded.
// With --layout, every layout of the run is of that kind, and one is laid out
// as soon as scene 0 has loaded (ahead of the carrier's first, 1.5 s later).
bool SetUpMainScenes(Engine& engine, const Options& options);
// Asks the scene's generator for a layout ahead of the carrier (the --layout option).
void LayOutAtLoad(World& world, bool bonus);

} // namespace sb::app
