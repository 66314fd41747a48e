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
    std::ifstream in(report);
    nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["seed"], 3);
    EXPECT_TRUE(j["store"].is_object());
}

TEST_F(HeadlessRunnerTest, BadArgumentsPrintUsageAndExitTwo) {
    for (const char* args : {"--bogus", "--seconds", "--seconds abc", "--seconds -1", "--seed x", "--report ''"}) {
        GameRun r = RunGame(args, dir.string());
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << args;
    }
    GameRun help = RunGame("--help", dir.string());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

} // namespace

namespace {
TEST_F(HeadlessRunnerTest, CorruptStoreFileIsMovedAsideAndTheRunGoesOn) {
    { std::ofstream(dir / "settings.json") << "{\"LevelNumber\": 3,"; }
    GameRun r = RunGame("--headless --seconds 0.1 --report '" + (dir / "r.json").string() + "'", dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("settings.json"), std::string::npos) << "the error names the file";
    bool movedAside = false;
    for (auto& e : fs::directory_iterator(dir)) movedAside |= e.path().filename().string().find("corrupt") != std::string::npos;
    EXPECT_TRUE(movedAside);
}
} // namespace
