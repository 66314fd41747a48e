// The executable end to end: the headless report and command-line errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"

namespace {
namespace fs = std::filesystem;

using sb::test::GameRun;
using sb::test::RunGame;

// Each test gets a fresh directory that serves both as the game's data folder and as the place for
// its reports.
class HeadlessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("spinblade-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(HeadlessRunnerTest, TwoSecondsGiveOneHundredTwentyFramesAndTheStore) {
    fs::path report = dir / "r.json";
    GameRun r = RunGame("--headless --seconds 2 --seed 3 --report '" + report.string() + "'", dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Compared with the empty string, so a single stray log line fails the test.
    EXPECT_EQ(r.output, "") << "a plain run says nothing (channels the scene leaves unbound included)";
    std::ifstream in(report);
    // This parse throws on a missing or broken report, which GoogleTest records as a failure.
    nlohmann::json j = nlohmann::json::parse(in);
    // 2 s at 60 frames per second are exactly 120, however fast the machine runs them.
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["seed"], 3);
    EXPECT_TRUE(j["store"].is_object());
}

TEST_F(HeadlessRunnerTest, BadArgumentsPrintUsageAndExitTwo) {
    // None of these passes --headless, so the refusal must not depend on it. They cover an unknown
    // option, a missing value, values that are not numbers, a negative time, an empty path and an
    // unknown layout.
    for (const char* args : {"--bogus", "--seconds", "--seconds abc", "--seconds -1", "--seed x", "--report ''", "--layout maze"}) {
        GameRun r = RunGame(args, dir.string());
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << args;
    }
    GameRun help = RunGame("--help", dir.string());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

TEST_F(HeadlessRunnerTest, GeneratorSectionReportsANormalLayoutAndABonusRound) {
    // Runs one layout for half a second and returns just the generator section. The report is
    // named after the layout, so the two runs write separate files.
    auto run = [&](const std::string& kind) {
        fs::path report = dir / (kind + ".json");
        GameRun r = RunGame("--headless --seconds 0.5 --seed 4 --layout " + kind + " --report '" + report.string() + "'", dir.string());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // Leaving out the first letter matches both "Error" and "error".
        EXPECT_EQ(r.output.find("rror"), std::string::npos) << r.output;
        std::ifstream in(report);
        return nlohmann::json::parse(in)["generator"];
    };
    nlohmann::json normal = run("normal");
    const float distance = normal["targetDistance"].get<float>();
    EXPECT_GE(distance, 170.0f);
    EXPECT_FLOAT_EQ(normal["targetPosition"][2].get<float>(), distance) << "straight ahead of a carrier at z 0";
    EXPECT_GT(normal["obstacles"].get<int>(), 0);
    // The counts per kind must add up to the total: 3 of one and 4 of another need obstacles to be
    // 7.
    int byKind = 0;
    for (auto& [kind, count] : normal["obstaclesByKind"].items()) byKind += count.get<int>();
    EXPECT_EQ(byKind, normal["obstacles"].get<int>());
    EXPECT_EQ(normal["bonusGroups"], 0);
    EXPECT_TRUE(normal["spawnPointsLeft"].is_number_integer());

    // Mirrors the normal run, which has obstacles and no bonus groups, so the pair also shows that
    // --layout takes effect.
    nlohmann::json bonus = run("bonus");
    EXPECT_GT(bonus["bonusGroups"].get<int>(), 0);
    EXPECT_EQ(bonus["obstacles"], 0);
}

} // namespace

namespace {
// The stored text breaks off after a comma, so it cannot parse. The game must still exit with 0,
// name the file in its output and leave a file with "corrupt" in its name.
TEST_F(HeadlessRunnerTest, CorruptStoreFileIsMovedAsideAndTheRunGoesOn) {
    { std::ofstream(dir / "settings.json") << "{\"LevelNumber\": 3,"; }
    GameRun r = RunGame("--headless --seconds 0.1 --report '" + (dir / "r.json").string() + "'", dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("settings.json"), std::string::npos) << "the error names the file";
    bool movedAside = false;
    // The |= keeps an earlier match, since directory entries come in no fixed order.
    for (auto& e : fs::directory_iterator(dir)) movedAside |= e.path().filename().string().find("corrupt") != std::string::npos;
    EXPECT_TRUE(movedAside);
}
} // namespace
