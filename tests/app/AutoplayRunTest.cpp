// The automatic players in the shipped game, headless: a short balance run
// through the real levels, screens and buttons, and the options' errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"

namespace {
namespace fs = std::filesystem;
using sb::test::GameRun;
using sb::test::RunGame;

// Gives each test its own directory under the system's temp path, with the game's data in a
// subfolder and the result files beside it. The process id and test name in the path keep tests
// that run in parallel from sharing files.
class AutoplayRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("spinblade-autoplay-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids recur, so leftovers under the same name are cleared before the start.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    // With exceptions turned off, a missing or malformed file gives a discarded value, on which
    // is_object and is_array are false, instead of a throw.
    nlohmann::json Read(const std::string& name) {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in, nullptr, false);
    }
    fs::path dir;
};

TEST_F(AutoplayRunTest, TheDodgingPlayerClearsTheFirstLevelsThroughTheScreensAndWritesTheirFigures) {
    const std::string balance = (dir / "b.json").string(), report = (dir / "r.json").string();
    GameRun r = RunGame("--headless --autoplay dodge --levels 2 --seed 3 --balance '" + balance + "' --report '" + report + "'",
                        (dir / "data").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("dodge: 2 of 2 levels cleared"), std::string::npos) << r.output;
    const nlohmann::json b = Read("b.json");
    ASSERT_TRUE(b.is_object());
    EXPECT_EQ(b["bot"], "dodge");
    EXPECT_EQ(b["seed"], 3);
    // Asserted before the loop because b is const: indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(b["levels"].size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& l = b["levels"][i];
        // Array entries count from 0 and levels from 1, so entry 0 must report level 1.
        EXPECT_EQ(l["level"], i + 1);
        EXPECT_EQ(l["cleared"], true);
        EXPECT_EQ(l["objectives"], l["objectiveCount"]) << "every objective of a cleared level";
        EXPECT_GT(l["seconds"].get<double>(), 5.0);
    }
    const nlohmann::json j = Read("r.json");
    EXPECT_EQ(j["store"]["LevelNumber"], 2) << "the first level's next button moved the stored level on (the run ends as the second is won)";
    int swipes = 0;
    // Adds up the raises of all four directions. A channel missing from the report counts as zero,
    // and contains must be asked first because operator[] on a const object needs an existing key.
    for (const char* swipe : {"swipeUpEvent", "swipeDownEvent", "swipeLeftEvent", "swipeRightEvent"})
        if (j["channels"].contains(swipe)) swipes += j["channels"][swipe]["raises"].get<int>();
    EXPECT_GT(swipes, 0) << "it swiped, through the input controller";
}

TEST_F(AutoplayRunTest, TheHoldingPlayerNeverSwipes) {
    const std::string report = (dir / "r.json").string();
    GameRun r = RunGame("--headless --autoplay hold --seconds 20 --seed 3 --report '" + report + "'", (dir / "data").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json j = Read("r.json");
    EXPECT_GT(j["channels"]["tapHoldEvent"]["raises"].get<int>(), 100);
    // The key itself must be absent: a swipe channel listed with zero raises would fail too.
    for (const char* swipe : {"swipeUpEvent", "swipeDownEvent", "swipeLeftEvent", "swipeRightEvent"})
        EXPECT_FALSE(j["channels"].contains(swipe)) << swipe;
}

// Plays the same command twice and compares the results, so any randomness that does not come from
// the seed shows up as a difference.
TEST_F(AutoplayRunTest, TheHumanLikePlayerSwipesAndTheSameSeedPlaysTheSameGame) {
    nlohmann::json files[2];
    for (int run = 0; run < 2; ++run) {
        const std::string name = run == 0 ? "h0.json" : "h1.json"; // "h" + to_string trips g++ 12's false -Wrestrict
        // The second run must not see the store left by the first, or it could start from another
        // level. Only the data folder is emptied, so h0.json survives beside it.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        GameRun r = RunGame("--headless --autoplay human --skill 0.7 --levels 3 --seed 5 --balance '" + (dir / name).string() + "'",
                            (dir / "data").string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("human: "), std::string::npos) << r.output;
        files[run] = Read(name);
    }
    ASSERT_TRUE(files[0].is_object());
    EXPECT_EQ(files[0]["bot"], "human");
    // 0.7 has no exact binary form, so a small tolerance allows for a trip through single
    // precision.
    EXPECT_NEAR(files[0]["skill"].get<double>(), 0.7, 1e-6);
    EXPECT_GE(files[0]["levels"].size(), 3u);
    EXPECT_EQ(files[0]["levels"], files[1]["levels"]) << "its slips come from the seed";
}

// A run that once ended with the lead blade pressed for good against the side of a
// static block: after a fever-mode hit the carrier, which cannot leave an obstacle
// sideways, stood still under a held finger from 80 s on, with no hit counted and the
// level never ending.
TEST_F(AutoplayRunTest, TheDodgingPlayerIsNeverLeftPinnedAgainstAnObstacle) {
    {
        // Starts the run at stored level 390. The enclosing block closes the stream, which flushes
        // the file before the game process reads it.
        std::ofstream settings(dir / "data" / "settings.json");
        settings << R"({"BonusLevel":0,"HasData":0,"LevelNumber":390,"MaxObjectives":3,"Restarting":0})";
    }
    const std::string report = (dir / "r.json").string();
    GameRun r = RunGame("--headless --autoplay dodge --seconds 400 --seed 133 --watch Carrier --trace-every 1 --report '" +
                            report + "'",
                        (dir / "data").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json j = Read("r.json");
    ASSERT_TRUE(j["trace"].is_array());
    double stillSince = 0, longestStill = 0, lastZ = -1;
    for (const auto& sample : j["trace"]) {
        const double t = sample["seconds"], z = sample["objects"]["Carrier"]["position"][2];
        // Each change of z restarts the clock. With z 5, 5, 5, 6 at seconds 10, 11, 12, 13 the
        // still time reads 0, 1, 2, 0 and longestStill keeps 2. The comparison is exact, so even a
        // tiny step counts as movement.
        if (z != lastZ) stillSince = t;
        longestStill = std::max(longestStill, t - stillSince);
        lastZ = z;
    }
    EXPECT_LT(longestStill, 10.0) << "seconds the carrier stood still at a time";
    // From 390, a value above 392 means that the stored level rose by at least three.
    EXPECT_GT(j["store"]["LevelNumber"].get<int>(), 392) << "levels kept being won";
}

// The cases cover an unknown player, options given without the one they depend on, a level count
// of zero, a skill for a player that takes none, and a skill out of range or not a number. Each
// must be refused with the usage text and exit code 2.
TEST_F(AutoplayRunTest, OptionsThatDoNotGoTogetherAreErrors) {
    for (const char* args : {"--autoplay dance", "--levels 3", "--autoplay dodge --levels 0", "--balance b.json",
                             "--autoplay dodge --balance b.json", "--plot p.svg", "--autoplay dodge --skill 0.5",
                             "--autoplay human --skill 1.5", "--autoplay human --skill fast"}) {
        GameRun r = RunGame(std::string("--headless ") + args, (dir / "data").string());
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << args;
    }
}

} // namespace
