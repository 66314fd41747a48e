// The player's records in the shipped game, headless: the best score and level kept
// in preferences.json across processes (a killed one too), shown on the title and the
// end screens, and never mixed up with the level data in the settings store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "support/RunGame.h"

namespace {
namespace fs = std::filesystem;

// A held finger flies the carrier; the space bar's test hook then counts the objectives.
constexpr const char* kClearLevel = "0.5 press 0.5 0.3\n2.0 key space\n2.3 key space\n2.6 key space\n2.9 key space\n";
// Held and never let go: the carrier flies into the obstacles until its lives are gone.
constexpr const char* kFailLevel = "0.5 press 0.5 0.3\n";
constexpr const char* kNext = "5.1 release\n5.2 press 0.5 0.344\n5.3 release\n";
constexpr const char* kFailedScore = "Canvas/Level Failed/Box/Score";
constexpr const char* kFailedNewBest = "Canvas/Level Failed/Box/New Best";

class RecordsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("spinblade-records-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Command(const std::string& script, float seconds, const std::string& options = "") {
        std::ofstream(dir / "input.txt") << script;
        fs::remove(dir / "report.json");
        return "--headless --seed 3 --seconds " + std::to_string(seconds) + " --input '" + (dir / "input.txt").string() +
               "' --report '" + (dir / "report.json").string() + "'" + options;
    }
    nlohmann::json Run(const std::string& script, float seconds, const std::string& options = "") {
        const sb::test::GameRun run = sb::test::RunGame(Command(script, seconds, options), (dir / "data").string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(dir / "report.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    nlohmann::json Preferences() {
        std::ifstream in(dir / "data" / "preferences.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    static std::string Watched(const nlohmann::json& r, const char* path) {
        return r["watch"][path]["components"]["Text"]["text"].get<std::string>();
    }
    fs::path dir;
};

TEST_F(RecordsRunTest, AClearedLevelKeepsItsBestForTheNextProcesssTitle) {
    nlohmann::json r = Run(kClearLevel, 5.5f);
    ASSERT_TRUE(r.is_object());
    ASSERT_EQ(r["ui"]["screens"]["LevelCompleteScreen"], true);
    const int score = r["records"]["bestScore"];
    EXPECT_GT(score, 0);
    EXPECT_EQ(r["records"]["bestLevel"], 1);
    EXPECT_EQ(r["records"]["newBest"], true);
    EXPECT_EQ(Preferences()["bestScore"], score);

    r = Run("", 1.0f); // a new process on the title
    EXPECT_EQ(r["records"]["titleLine"], "Best: " + std::to_string(score) + "  Level 1");
    EXPECT_EQ(r["records"]["newBest"], false);
    // The records stay out of the level data.
    std::ifstream in(dir / "data" / "settings.json");
    const nlohmann::json store = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(store.contains("bestScore"));
    EXPECT_FALSE(store.contains("bestLevel"));
}

TEST_F(RecordsRunTest, TheFailedScreenShowsTheScoreAndANewBestOnlyWhenOneIsBeaten) {
    const std::string watch = std::string(" --watch '") + kFailedScore + "' --watch '" + kFailedNewBest + "'";
    nlohmann::json r = Run(kFailLevel, 17.0f, watch);
    ASSERT_TRUE(r.is_object());
    ASSERT_EQ(r["ui"]["screens"]["LevelFailedScreen"], true);
    const int score = r["records"]["bestScore"];
    EXPECT_GT(score, 0);
    EXPECT_EQ(Watched(r, kFailedScore), "Score: " + std::to_string(score));
    EXPECT_EQ(r["watch"][kFailedNewBest]["active"], true);
    EXPECT_EQ(r["records"]["bestLevel"], 0) << "a failed level is no level cleared";

    // The same run again scores the same, which beats nothing.
    r = Run(kFailLevel, 17.0f, watch);
    EXPECT_EQ(r["records"]["bestScore"], score);
    EXPECT_EQ(r["records"]["newBest"], false);
    EXPECT_EQ(r["watch"][kFailedNewBest]["active"], false);
}

TEST_F(RecordsRunTest, TheBestSurvivesAKillDuringTheLevelCompleteScreen) {
    // The script clears the level and then nothing: the game waits on the complete screen.
    std::string cmd = "SPINBLADE_DATA_DIR='" + (dir / "data").string() + "' exec '" SPINBLADE_BINARY "' " +
                      Command(kClearLevel, 100000.0f) + " >/dev/null 2>&1";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 500 && !Preferences().contains("bestLevel"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // well into the screen
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended on its own";
    const nlohmann::json kept = Preferences();
    ASSERT_TRUE(kept.is_object()) << "the kill left a torn preferences file";
    EXPECT_EQ(kept["bestLevel"], 1);
    EXPECT_GT(kept["bestScore"].get<int>(), 0);

    const nlohmann::json r = Run("", 1.0f);
    EXPECT_EQ(r["records"]["bestScore"], kept["bestScore"]);
    EXPECT_EQ(r["records"]["bestLevel"], 1);
}

TEST_F(RecordsRunTest, ACorruptPreferencesFileLeavesTheStoredLevelIntact) {
    nlohmann::json r = Run(std::string(kClearLevel) + kNext, 6.5f); // on to level 2
    ASSERT_EQ(r["store"]["LevelNumber"], 2);
    std::ifstream settingsIn(dir / "data" / "settings.json");
    std::stringstream settingsBefore;
    settingsBefore << settingsIn.rdbuf();
    std::ofstream(dir / "data" / "preferences.json") << "{\"bestScore\": 12, \"bestLev";

    r = Run("", 1.0f);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["levelManager"]["levelNumber"], 2);
    EXPECT_EQ(r["store"]["LevelNumber"], 2);
    EXPECT_EQ(r["records"]["bestScore"], 0) << "the defaults hold";
    bool setAside = false;
    for (const auto& e : fs::directory_iterator(dir / "data"))
        setAside |= e.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0;
    EXPECT_TRUE(setAside) << "the unreadable file is kept for a look";

    r = Run(kClearLevel, 5.5f); // level 2 cleared: a fresh file of records, the level data untouched
    EXPECT_EQ(Preferences()["bestLevel"], 2);
    std::ifstream settingsAfter(dir / "data" / "settings.json");
    std::stringstream after;
    after << settingsAfter.rdbuf();
    EXPECT_EQ(after.str(), settingsBefore.str());
}

} // namespace
