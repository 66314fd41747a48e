#pragma once
#include <filesystem>

#include "app/CommandLine.h"

namespace sb {
class Engine;
}

namespace sb::app {

// The content folder: --content DIR when given, else a "content" folder next to
// the executable or up to four folders above it (a build tree inside the source
// tree), else the source tree's.
std::filesystem::path ContentFolder(const Options& options);

// Opens the content folder, applies its project settings (layer names and the
// layer-pair table), fills the engine's scene list from them and loads scene 0.
// Content errors are logged; false when the main scene cannot be loaded.
bool SetUpMainScenes(Engine& engine, const Options& options);

} // namespace sb::app
