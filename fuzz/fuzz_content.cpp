// One content file, of any kind, beside a copy of the shipped content, through the whole
// check: parsing, binding of every registered type, references and scenes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/EngineTypes.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "game/GameModule.h"

namespace fs = std::filesystem;

namespace {
fs::path SetUp() {
    sb::RegisterEngineTypes();
    sb::RegisterGameTypes();
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path root = base / ("spinblade-fuzz-" + std::to_string(getpid()));
    fs::remove_all(root);
    // The shipped data assets and templates, so references to them resolve; the shipped
    // scene is left out, as checking it on every run would take most of the time.
    fs::copy(SPINBLADE_CONTENT_DIR, root, fs::copy_options::recursive);
    fs::remove_all(root / "scenes");
    std::ofstream(root / "ProjectSettings.json") << R"({"kind": "projectSettings", "scenes": [],
        "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Shuriken", "Obstacle",
                   "Track", "Target", "Treasure", "Bonus", "Projectile"]})";
    fs::create_directories(root / "fuzz");
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = SetUp();
    {
        std::ofstream out(root / "fuzz" / "Input.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (const sb::ContentError& e : sb::CheckContent(root))
        if (e.file.empty()) std::abort(); // every error names its file
    return 0;
}
