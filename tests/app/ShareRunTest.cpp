// Shared runs and the daily run, as a player starts them: a code replays its run
// to the same report without touching the player's data, a code of other content
// is refused, and the daily run keeps the stored level apart and its best.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/RunGame.h"
#include "support/ScratchFolderTest.h"

namespace {

namespace fs = std::filesystem;
using sb::test::RunGame;

class ShareRunTest : public sb::test::ScratchFolderTest {
protected:
    std::string Code(const std::string& name) {
        std::string code = Read(name);
        while (!code.empty() && code.back() == '\n') code.pop_back();
        return code;
    }
    sb::test::GameRun Game(const std::string& data, const std::string& args) {
        fs::create_directories(dir / data);
        return RunGame(args, Path(data));
    }
    // A replay shows what the sharer saw and its REPLAY label: the label, checked, taken off.
    static nlohmann::json WithoutReplayLabel(nlohmann::json report) {
        auto& panels = report["ui"]["panelsShown"];
        const auto label = std::find(panels.begin(), panels.end(), "Replay Label");
        EXPECT_NE(label, panels.end()) << "a replay shows its label: " << panels;
        if (label != panels.end()) panels.erase(label);
        return report;
    }
};

TEST_F(ShareRunTest, ACodeReplaysItsRunToTheSameReportAndWritesNoData) {
    // A stored level well into the game: the code carries it, so the replay starts there too.
    fs::create_directories(dir / "player");
    std::ofstream(dir / "player" / "settings.json") << R"({"BonusLevel": 0, "HasData": 1, "LevelNumber": 7, "MaxObjectives": 3})" << '\n';
    auto played = Game("player", "--headless --seed 5 --autoplay human --seconds 12 --share '" + Path("code.txt") + "' --report '" +
                                     Path("played.json") + "'");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("Share code ("), std::string::npos) << played.output;
    const std::string code = Code("code.txt");
    ASSERT_EQ(code.rfind("sb1", 0), 0u) << code;

    auto replayed = Game("friend", "--headless --play-code " + code + " --report '" + Path("replayed.json") + "'");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const auto a = nlohmann::json::parse(Read("played.json")), b = WithoutReplayLabel(nlohmann::json::parse(Read("replayed.json")));
    EXPECT_EQ(a, b);
    EXPECT_EQ(b["store"]["LevelNumber"], 7) << "the replay starts from the sharer's level";
    EXPECT_GT(b["channels"]["tapHoldEvent"]["raises"].get<int>(), 0) << "the input was replayed";
    EXPECT_TRUE(fs::is_empty(dir / "friend")) << "a replay writes nothing of the friend's";
}

TEST_F(ShareRunTest, TheGhostOfARunFollowsItsLeadBladeFrameByFrame) {
    // Long enough for a level to end and the scene to load again: the track runs on across it.
    auto played = Game("player", "--headless --seed 3 --autoplay dodge --seconds 20 --share '" + Path("code.txt") + "' --report '" +
                                     Path("played.json") + "'");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    // The replay with the ghost of itself: wherever the ghost is, the lead blade is too.
    auto ghosted = Game("friend", "--headless --play-code " + Code("code.txt") + " --ghost --report '" + Path("ghosted.json") + "'");
    ASSERT_EQ(ghosted.exitCode, 0) << ghosted.output;
    auto g = WithoutReplayLabel(nlohmann::json::parse(Read("ghosted.json")));
    EXPECT_EQ(g["ghost"]["trackFrames"], 1200);
    EXPECT_EQ(g["ghost"]["framesShown"], 1200);
    EXPECT_EQ(g["ghost"]["maxDistanceFromLeadBlade"], 0.0);
    const auto played0 = nlohmann::json::parse(Read("played.json"));
    EXPECT_GT(played0["analytics"].size(), 2u) << "a layout ended within the run: " << played0["analytics"];
    // Recording the ghost's track first changes nothing of the run. (Its last input lies a
    // hair past the 20 s asked for, where the float frame clock put it, so the code's length
    // reads 20.000002: the same 1200 frames.)
    g.erase("ghost");
    auto expected = played0;
    EXPECT_EQ(g["frames"], expected["frames"]);
    g.erase("seconds");
    expected.erase("seconds");
    EXPECT_EQ(g, expected);
}

TEST_F(ShareRunTest, ACodeOfOtherContentOrDamagedIsRefusedWithNoRun) {
    auto played = Game("player", "--headless --seed 2 --seconds 1 --share '" + Path("code.txt") + "'");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::string code = Code("code.txt");
    // The same content with one file touched is another version.
    fs::copy(fs::path(SPINBLADE_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
    std::ofstream(dir / "content" / "catalogue" / "Targets.json", std::ios::app) << "\n";
    auto other = Game("friend", "--headless --content '" + Path("content") + "' --play-code " + code + " --report '" + Path("other.json") + "'");
    EXPECT_EQ(other.exitCode, 2) << other.output;
    EXPECT_NE(other.output.find("made with content version"), std::string::npos) << other.output;
    EXPECT_NE(other.output.find("not replayed"), std::string::npos) << other.output;
    EXPECT_FALSE(fs::exists(dir / "other.json"));

    auto damaged = Game("friend", "--headless --play-code " + code.substr(0, code.size() - 3) + " --report '" + Path("damaged.json") + "'");
    EXPECT_EQ(damaged.exitCode, 2) << damaged.output;
    EXPECT_NE(damaged.output.find("The share code is not one this game can play"), std::string::npos) << damaged.output;
    EXPECT_FALSE(fs::exists(dir / "damaged.json"));
    EXPECT_TRUE(fs::is_empty(dir / "friend"));
}

TEST_F(ShareRunTest, TheDailyRunPlaysItsOwnLevelsKeepsTheDaysBestAndLeavesTheStoredLevel) {
    fs::create_directories(dir / "player");
    const std::string stored = R"({"BonusLevel": 0, "HasData": 1, "LevelNumber": 12, "MaxObjectives": 4})";
    std::ofstream(dir / "player" / "settings.json") << stored << '\n';
    auto good = Game("player", "--headless --daily 2026-12-26 --autoplay dodge --seconds 40 --report '" + Path("good.json") + "'");
    ASSERT_EQ(good.exitCode, 0) << good.output;
    const auto g = nlohmann::json::parse(Read("good.json"));
    EXPECT_EQ(g["seed"], 20261226);
    EXPECT_EQ(g["daily"]["date"], "2026-12-26");
    const int best = g["daily"]["score"];
    EXPECT_GT(best, 0) << good.output;
    EXPECT_EQ(g["daily"]["best"], best);
    EXPECT_GE(g["store"]["LevelNumber"].get<int>(), 3) << "the daily levels, not the stored twelfth";

    // The same day, a player who only holds: a worse score, and the best stays.
    auto worse = Game("player", "--headless --daily 2026-12-26 --autoplay hold --seconds 5 --report '" + Path("worse.json") + "'");
    ASSERT_EQ(worse.exitCode, 0) << worse.output;
    const auto w = nlohmann::json::parse(Read("worse.json"));
    EXPECT_LT(w["daily"]["score"].get<int>(), best);
    EXPECT_EQ(w["daily"]["best"], best);
    // The next day starts afresh.
    auto next = Game("player", "--headless --daily 2026-12-27 --seconds 1 --report '" + Path("next.json") + "'");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(nlohmann::json::parse(Read("next.json"))["daily"]["best"], 0);
    EXPECT_EQ(nlohmann::json::parse(Read("next.json"))["seed"], 20261227);

    std::ifstream settings(dir / "player" / "settings.json");
    std::stringstream s;
    s << settings.rdbuf();
    EXPECT_EQ(s.str(), stored + "\n") << "the main game's level is untouched";
    const auto prefs = nlohmann::json::parse(Read("player/preferences.json"));
    EXPECT_EQ(prefs["dailyDate"], "2026-12-27");

    auto bad = Game("player", "--headless --daily 2026-02-30");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--daily needs a day as YYYY-MM-DD"), std::string::npos) << bad.output;
}

} // namespace
