// The stored level survives the process: two headless runs of the game, one
// after the other, on the same data directory and the real file store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/settings/helpers/SettingsTestSupport.h"

namespace sb::test {
namespace {

// Runs the game headless for a few frames and returns its report (null when the run failed).
nlohmann::json RunGame(const std::string& dataDir, const std::string& report, uint64_t seed) {
    const std::string seedText = std::to_string(seed);
    pid_t child = fork();
    if (child < 0) return nullptr;
    if (child == 0) {
        setenv("SPINBLADE_DATA_DIR", dataDir.c_str(), 1);
        execl(SPINBLADE_BINARY, SPINBLADE_BINARY, "--headless", "--seconds", "0.1", "--seed", seedText.c_str(), "--report",
              report.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return nullptr;
    return nlohmann::json::parse(ReadFile(report), nullptr, false);
}

int StoredCount(const nlohmann::json& report) { return report.at("store").at("MaxObjectives"); }

TEST(LevelPersistence, TwoRunsOnOneDataDirectoryReportTheSameObjectiveCount) {
    TempDirectory shared;
    const nlohmann::json first = RunGame(shared.Path(), shared / "first.json", 1);
    ASSERT_TRUE(first.is_object());
    ASSERT_TRUE(first.contains("levelManager")) << "the main scene has a LevelManager";
    const int count = StoredCount(first);

    // A seed whose fresh draw differs, so the second run can only match by reading the store.
    uint64_t seed = 2;
    for (; seed < 40; ++seed) {
        TempDirectory fresh;
        const nlohmann::json control = RunGame(fresh.Path(), fresh / "control.json", seed);
        ASSERT_TRUE(control.is_object());
        if (StoredCount(control) != count) break;
    }
    ASSERT_LT(seed, 40u) << "every seed drew " << count;

    const nlohmann::json second = RunGame(shared.Path(), shared / "second.json", seed);
    ASSERT_TRUE(second.is_object());
    for (const nlohmann::json* report : {&first, &second}) {
        EXPECT_EQ(report->at("store").at("HasData"), 1);
        EXPECT_EQ(report->at("levelManager").at("currentObjectivesCount"), StoredCount(*report));
        EXPECT_EQ(report->at("levelManager").at("levelNumber"), 1);
    }
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 4);
    EXPECT_EQ(StoredCount(second), count);
}

} // namespace
} // namespace sb::test
