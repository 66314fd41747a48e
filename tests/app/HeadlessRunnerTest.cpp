// The executable end to end: the headless report and command-line errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {
namespace fs = std::filesystem;

struct ProcessResult {
    int exitCode;
    std::string output;
};

ProcessResult RunSpinblade(const std::string& args, const fs::path& dataDir) {
    std::string cmd = "SPINBLADE_DATA_DIR='" + dataDir.string() + "' '" SPINBLADE_BINARY "' " + args + " 2>&1";
    ProcessResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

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
    ProcessResult r = RunSpinblade("--headless --seconds 2 --seed 3 --report '" + report.string() + "'", dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["seed"], 3);
    EXPECT_TRUE(j["store"].is_object());
}

TEST_F(HeadlessRunnerTest, BadArgumentsPrintUsageAndExitTwo) {
    for (const char* args : {"--bogus", "--seconds", "--seconds abc", "--seconds -1", "--seed x"}) {
        ProcessResult r = RunSpinblade(args, dir);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << args;
    }
    ProcessResult help = RunSpinblade("--help", dir);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

} // namespace

namespace {
TEST_F(HeadlessRunnerTest, CorruptStoreFileIsMovedAsideAndTheRunGoesOn) {
    { std::ofstream(dir / "settings.json") << "{\"LevelNumber\": 3,"; }
    ProcessResult r = RunSpinblade("--headless --seconds 0.1 --report '" + (dir / "r.json").string() + "'", dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("settings.json"), std::string::npos) << "the error names the file";
    bool movedAside = false;
    for (auto& e : fs::directory_iterator(dir)) movedAside |= e.path().filename().string().find("corrupt") != std::string::npos;
    EXPECT_TRUE(movedAside);
}
} // namespace
