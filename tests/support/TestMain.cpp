#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/EngineTypes.h"
#include "game/GameModule.h"
#include "game/services/Analytics.h"
#include "game/services/MemoryAnalytics.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Scenes the tests load reach the settings store: keep it out of the user's own.
    std::string dataDir = testing::TempDir() + "spinblade-tests-XXXXXX";
    if (!mkdtemp(dataDir.data())) {
        std::perror("mkdtemp for the tests' settings store");
        return 1;
    }
    setenv("SPINBLADE_DATA_DIR", dataDir.c_str(), 1);
    sb::RegisterEngineTypes();
    sb::RegisterGameTypes();
    // Carriers report to analytics: keep the events in memory, not in a file.
    sb::Analytics::Install(std::make_unique<sb::MemoryAnalytics>());
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return result;
}
