// The shipped game headless through whole levels: a finger held from the first
// second loses its lives on the obstacles; with the obstacles taken out it reaches
// target after target, bonus rounds only under --layout bonus; and a kill -9
// leaves the analytics file whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>
#include <thread>

namespace {
namespace fs = std::filesystem;

class LevelCycleRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("spinblade-cycle-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "hold.txt") << "1 press 0.5 0.3\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Edit {
        std::string type, field;
        nlohmann::json value;
    };
    // A copy of the shipped content in which fields of component types of the main scene are changed.
    std::string ContentWith(const std::string& type, const std::string& field, const nlohmann::json& value) {
        return ContentWith({{type, field, value}});
    }
    std::string ContentWith(const std::vector<Edit>& edits) {
        fs::path content = dir / ("content-" + edits.front().type + "-" + edits.front().field);
        fs::copy(fs::path(SPINBLADE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        std::ifstream in(content / "scenes/Main.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        in.close();
        for (auto& o : scene["objects"])
            if (o.contains("components"))
                for (auto& c : o["components"])
                    for (const Edit& e : edits)
                        if (c["type"] == e.type) c["fields"][e.field] = e.value;
        std::ofstream(content / "scenes/Main.json") << scene.dump(1);
        return " --content '" + content.string() + "'";
    }
    // The generator lays out no obstacles.
    std::string ClearTrackContent() { return ContentWith("LevelGenerator", "DisableObstacleGeneration", true); }
    // A gauge that never fills: a finger held long enough
    // would otherwise bring fever mode, in which obstacles cost no lives.
    std::string NoFeverContent() { return ContentWith("Bullet", "feverIncrement", 0); }
    // Obstacles every few units and left on the blade's path, fever out of reach: a finger
    // that only holds cannot last a layout, however the shipped obstacles are tuned.
    std::string BlockedPathContent() {
        return ContentWith({{"LevelGenerator", "DisablePathClear", true},
                            {"LevelDifficulty", "spawnClearance", {{"keys", {{{"time", 1}, {"value", 5}}}}}},
                            {"Bullet", "feverIncrement", 0}});
    }
    std::string Command(const std::string& name, const std::string& options) {
        return "SPINBLADE_DATA_DIR='" + (dir / ("data-" + name)).string() + "' '" SPINBLADE_BINARY "' --headless --seed 7" +
               options + " --input '" + (dir / "hold.txt").string() + "' --report '" + (dir / (name + ".json")).string() +
               "' 2>/dev/null";
    }
    nlohmann::json Run(const std::string& name, const std::string& options) {
        std::string cmd = Command(name, options);
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        std::ifstream in(dir / (name + ".json"));
        return nlohmann::json::parse(in, nullptr, false);
    }
    static double FirstRaise(const nlohmann::json& r, const char* channel) {
        return r["channels"][channel]["firstRaise"].get<double>();
    }
    fs::path dir;
};

TEST_F(LevelCycleRunTest, AHeldFingerLosesBothLivesAndTheFailedStateFollowsThreeSecondsLater) {
    nlohmann::json r = Run("held", BlockedPathContent() + " --seconds 40");
    ASSERT_TRUE(r.is_object());
    const auto& a = r["analytics"];
    ASSERT_EQ(a.size(), 2u) << a << " (a failed level sends no report)";
    EXPECT_EQ(a[0]["status"], "complete");
    EXPECT_EQ(a[0]["score"], 0);
    EXPECT_EQ(a[1]["status"], "start");
    EXPECT_NEAR(a[1]["time"].get<double>(), 1.5, 0.05) << "the first layout 1.5 s after the scene starts";
    // A carrier coasting on after the lost level may strike once more: the count may go below 0.
    EXPECT_LE(r["bullet"]["projectileLife"].get<int>(), 0);
    EXPECT_EQ(r["bullet"]["gameOver"], true);
    EXPECT_FLOAT_EQ(r["timeScale"].get<float>(), 0.2f);
    EXPECT_EQ(r["channels"]["dangerState"]["raises"], 1);
    EXPECT_LT(FirstRaise(r, "dangerState"), FirstRaise(r, "gameOverState"));
    EXPECT_NEAR(FirstRaise(r, "levelFailedState") - FirstRaise(r, "gameOverState"), 3.0, 1.5 / 60);
}

TEST_F(LevelCycleRunTest, OnAClearTrackEachTargetCountsAnObjectiveAndTheNextLayoutStandsAhead) {
    nlohmann::json r = Run("clear", ClearTrackContent() + " --seconds 50");
    ASSERT_TRUE(r.is_object());
    const int reached = r["channels"]["nextLevel"]["raises"].get<int>();
    ASSERT_GE(reached, 2);
    EXPECT_EQ(r["levelManager"]["maxObjectives"].get<int>() - r["levelManager"]["currentObjectivesCount"].get<int>(), reached);
    EXPECT_GT(r["generator"]["targetPosition"][2].get<float>(), r["bullet"]["position"][2].get<float>());
    EXPECT_NEAR(FirstRaise(r, "levelCompleteState") - FirstRaise(r, "nextLevel"), 0.75, 1.5 / 60);
    // complete 0, start, then per target: complete with the count its level began with, start.
    const auto& a = r["analytics"];
    ASSERT_EQ(a.size(), 2u + 2u * static_cast<size_t>(reached));
    EXPECT_EQ(a[2]["score"], 0);
    EXPECT_GT(a[4]["score"].get<int>(), 100) << "the second level began far down the track";
    EXPECT_LT(a[4]["score"].get<int>(), r["bullet"]["totalFinishedDistance"].get<int>()) << "taken when its level began";
}

TEST_F(LevelCycleRunTest, WithLayoutBonusEveryLayoutOfTheRunIsABonusRound) {
    // The carrier lays out its own first layout 1.5 s in and one after each
    // target; a held finger meets no obstacle to stop it, so it reaches several.
    nlohmann::json r = Run("bonus", " --layout bonus --seconds 30");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["generator"]["obstacles"], 0);
    EXPECT_GT(r["generator"]["bonusGroups"].get<int>(), 0);
    EXPECT_GE(r.value(nlohmann::json::json_pointer("/channels/nextLevel/raises"), 0), 2);
    EXPECT_EQ(r["levelManager"]["activeBonusRound"], true);
    EXPECT_GT(r["generator"]["targetPosition"][2].get<float>(), r["bullet"]["position"][2].get<float>()) << "laid out ahead";
}

TEST_F(LevelCycleRunTest, TheCounterAnnouncesEachObjectiveAndTheBonusRoundWhileTheHudKeepsTheStoredLevel) {
    nlohmann::json r = Run("counter", ClearTrackContent() + " --seconds 50 --watch 'Canvas/Level Counter' --watch 'Canvas/HUD/Level' --trace-every 0.1");
    ASSERT_TRUE(r.is_object());
    const int objectives = r["levelManager"]["maxObjectives"].get<int>();
    ASSERT_EQ(r["channels"]["nextLevel"]["raises"].get<int>(), objectives) << "the level was played to its end";
    // With the shipped divisor of 2 the second target brings a bonus round; the
    // others announce the objective in hand, and the last one nothing.
    std::vector<std::string> expected;
    for (int reached = 1; reached <= objectives; ++reached)
        expected.push_back(reached == 2 ? "BONUS" : reached < objectives ? std::to_string(reached + 1) + " / " + std::to_string(objectives) : "");
    std::vector<std::string> shown;
    for (const auto& t : r["trace"]) {
        const auto& counter = t["objects"]["Canvas/Level Counter"]["components"]["Text"];
        const auto& hud = t["objects"]["Canvas/HUD/Level"];
        if (hud["active"] == true) {
            EXPECT_EQ(hud["components"]["Text"]["text"], "Level 1") << "the stored level, all through";
        }
        const std::string text = counter["text"];
        // The first pop-up rises with the empty text the scene gave the label, until its midpoint.
        if (counter["color"][3].get<float>() > 0.5f && !(shown.empty() ? text.empty() : shown.back() == text)) shown.push_back(text);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(r["levelManager"]["levelNumber"], 1);
}

TEST_F(LevelCycleRunTest, AHeldFingerFillsTheFeverGaugeInTwelveSecondsAndFeverModeLastsTheTenItPromises) {
    // A target far out of reach on a clear track: nothing but holding, no level end to slow the clock.
    nlohmann::json r = Run("fever", ContentWith({{"LevelGenerator", "DisableObstacleGeneration", true},
                                                 {"LevelGenerator", "OverrideTargetDistance", true},
                                                 {"LevelGenerator", "overridenTargetDistance", 100000}}) +
                                        " --seconds 40");
    ASSERT_TRUE(r.is_object());
    ASSERT_TRUE(r["channels"].contains("normalMode")) << "fever mode came and went";
    const double toFill = FirstRaise(r, "feverMode") - FirstRaise(r, "tapHoldEvent");
    EXPECT_GE(toFill, 10.0);
    EXPECT_LE(toFill, 15.0);
    // The carrier's own decay also drains the gauge in fever mode; the duration field allows for it.
    EXPECT_NEAR(FirstRaise(r, "normalMode") - FirstRaise(r, "feverMode"), 10.0, 0.25);
}

TEST_F(LevelCycleRunTest, AKillOfTheGameLeavesEveryAnalyticsLineWhole) {
    const fs::path file = dir / "data-killed" / "analytics.jsonl";
    std::string cmd = Command("killed", ClearTrackContent() + " --seconds 100000");
    cmd.insert(cmd.find(" '" SPINBLADE_BINARY "'") + 1, "exec "); // the kill reaches the game, not a shell
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Kill it while it is writing: once a few levels have been reported.
    auto lines = [&] {
        std::ifstream in(file);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::count(all.begin(), all.end(), '\n');
    };
    for (int i = 0; i < 400 && lines() < 8; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended on its own";
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), '\n') << "torn last line";
    std::stringstream s(all);
    int parsed = 0;
    for (std::string line; std::getline(s, line);) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(j.is_object() && j.contains("status") && j.contains("time")) << line;
        ++parsed;
    }
    EXPECT_GE(parsed, 8);
}

} // namespace
