#pragma once
// Puts the values that outlive a test back as the process started with them, before
// every test: the global generator, the settings store and its data folder, the
// installed services, the layer table, the clocks and the static tuning of the engine.
// Under ctest every test has a process of its own; run together in one process (a
// developer's filtered run, the shuffled whole-suite run), a test that reads one of
// these would otherwise see what the tests before it left there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace sb::test {

class FreshProcessState : public ::testing::EmptyTestEventListener {
public:
    // Each test's data folder is made under `dataRoot` and removed after the test.
    explicit FreshProcessState(std::string dataRoot);

    static constexpr uint64_t kSeed = 12345;

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    std::string dataRoot, dataDir;
    int testsStarted = 0;
    // Static fields without a reset of their own, as they were at start-up.
    Vec3 gravity;
    bool queriesHitTriggers;
    bool interpolation;
};

} // namespace sb::test
