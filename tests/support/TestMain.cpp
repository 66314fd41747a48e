#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/EngineTypes.h"
#include "game/GameModule.h"
#include "support/FreshProcessState.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Scenes the tests load reach the settings store: keep it out of the user's own.
    std::string dataRoot = testing::TempDir() + "spinblade-tests-XXXXXX";
    if (!mkdtemp(dataRoot.data())) {
        std::perror("mkdtemp for the tests' settings store");
        return 1;
    }
    // Each test gets a folder of its own below this one (FreshProcessState); whatever runs
    // outside a test stays below it too.
    setenv("SPINBLADE_DATA_DIR", dataRoot.c_str(), 1);
    sb::RegisterEngineTypes();
    sb::RegisterGameTypes();
    testing::UnitTest::GetInstance()->listeners().Append(new sb::test::FreshProcessState(dataRoot));
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dataRoot, ec);
    return result;
}
