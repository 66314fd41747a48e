#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "game/GameModule.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    sb::RegisterEngineTypes();
    sb::RegisterGameTypes();
    return RUN_ALL_TESTS();
}
