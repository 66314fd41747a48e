// Shared runs and the daily run, as a player starts them: a code replays its run
// to the same report without touching the player's data, a code of other content
// is refused, and the daily run keeps the stored level apart and its best.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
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

namespace {

// Screen positions in viewport units (y up) on the 1920-tall reference canvas.
constexpr const char* kDaily = "0.222 0.880";    // the title's DAILY, opposite LOG IN
constexpr const char* kPause = "0.928 0.966";
constexpr const char* kPauseHome = "0.5 0.401";
constexpr const char* kNext = "0.5 0.344";
constexpr const char* kEndShare = "0.5 0.234";   // SHARE under NEXT and RESTART

std::string Tap(double at, const char* where) {
    return std::to_string(at) + " press " + where + "\n" + std::to_string(at + 0.1) + " release\n";
}

// Today's daily run as the machine's clock has it, in UTC.
std::string TodayUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

class InGameShareTest : public ShareRunTest {
protected:
    nlohmann::json Report(const std::string& name) { return nlohmann::json::parse(Read(name)); }
    void Script(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

TEST_F(InGameShareTest, TheTitlesDailyButtonPlaysTodaysRunInMemoryAndHomeGivesThePlayersOwnBack) {
    fs::create_directories(dir / "player");
    const std::string settings = R"({"BonusLevel": 0, "HasData": 1, "LevelNumber": 7, "MaxObjectives": 3})" "\n";
    const std::string preferences = R"({"bestScore": 120, "dailyBest": 40, "dailyDate": "2001-02-03", "soundOn": false})" "\n";
    std::ofstream(dir / "player" / "settings.json") << settings;
    std::ofstream(dir / "player" / "preferences.json") << preferences;
    const std::string daily = Tap(0.5, kDaily);
    Script("daily.txt", daily);
    Script("home.txt", daily + Tap(3.0, kPause) + Tap(3.6, kPauseHome));

    const std::string before = TodayUtc();
    auto playing = Game("player", "--headless --seed 3 --seconds 2.5 --input '" + Path("daily.txt") + "' --report '" + Path("playing.json") + "'");
    ASSERT_EQ(playing.exitCode, 0) << playing.output;
    const auto p = Report("playing.json");
    EXPECT_NE(playing.output.find("Daily run of "), std::string::npos) << playing.output;
    const std::string date = p["session"]["date"];
    EXPECT_TRUE(date == before || date == TodayUtc()) << date;
    EXPECT_EQ(p["session"]["mode"], "daily");
    EXPECT_EQ(p["levelManager"]["hasPlayed"], true) << "the tap on DAILY plays at once";
    EXPECT_EQ(p["levelManager"]["levelNumber"], 3);
    EXPECT_EQ(p["store"]["LevelNumber"], 3) << "the daily levels, in memory";

    auto home = Game("player", "--headless --seed 3 --seconds 6 --input '" + Path("home.txt") + "' --report '" + Path("home.json") + "'");
    ASSERT_EQ(home.exitCode, 0) << home.output;
    const auto h = Report("home.json");
    EXPECT_EQ(h["store"]["LevelNumber"], 7) << "home: the player's own level again";
    EXPECT_EQ(h["levelManager"]["levelNumber"], 7);
    EXPECT_FALSE(h.contains("session")) << "back in the main game: " << h["session"];
    EXPECT_EQ(h["ui"]["screens"]["TitleScreen"], true);
    EXPECT_EQ(Read("player/settings.json"), settings);
    EXPECT_EQ(Read("player/preferences.json"), preferences) << "a daily run left before its end records nothing";
}

TEST_F(InGameShareTest, TheDailyRunEndsOnItsOwnScreenWhenItsThirdLevelIsClearedOrALevelIsLost) {
    // 2026-12-26: levels 3 (three objectives), 4 (one) and the bonus level 5 (two), each
    // counted with the space bar, NEXT between them; then the same day lost by holding into obstacles.
    std::string cleared = Tap(0.5, "0.5 0.3") + "2.0 key space\n2.3 key space\n2.6 key space\n" + Tap(6.0, kNext) + Tap(8.5, "0.5 0.3") +
                          "10.0 key space\n" + Tap(14.0, kNext) + Tap(16.5, "0.5 0.3") + "18.0 key space\n18.3 key space\n";
    Script("cleared.txt", cleared);
    Script("lost.txt", "0.5 press 0.5 0.3\n40 release\n");
    struct Case {
        const char* script;
        float seconds;
        int score, best;
        bool newBest;
        const char* screenBehind; // the level's own end screen, which the daily one replaces
    };
    for (const Case& c : {Case{"cleared.txt", 23, 900, 900, true, "Level Complete"}, Case{"lost.txt", 40, 100, 900, false, "Level Failed"}}) {
        SCOPED_TRACE(c.script);
        auto run = Game("player", "--headless --daily 2026-12-26 --seconds " + std::to_string(c.seconds) + " --input '" + Path(c.script) +
                                      "' --report '" + Path("end.json") + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto r = Report("end.json");
        EXPECT_EQ(r["session"]["dailyEndShown"], true);
        EXPECT_EQ(r["session"]["dailyScore"], c.score);
        EXPECT_EQ(r["session"]["dailyBest"], c.best);
        EXPECT_EQ(r["session"]["dailyNewBest"], c.newBest);
        const auto& panels = r["ui"]["panelsShown"];
        EXPECT_NE(std::find(panels.begin(), panels.end(), "Daily End"), panels.end()) << panels;
        EXPECT_EQ(std::find(panels.begin(), panels.end(), c.screenBehind), panels.end()) << panels;
        const auto prefs = nlohmann::json::parse(Read("player/preferences.json"));
        EXPECT_EQ(prefs["dailyBest"], c.best);
        EXPECT_EQ(prefs["dailyDate"], "2026-12-26");
    }
}

TEST_F(InGameShareTest, ALevelSharedFromTheMiddleOfASessionReplaysFrameForFrame) {
    // Level one counted with the space bar, NEXT, then level two held into its obstacles
    // until it is lost; SHARE on the failed screen makes the code of level two alone.
    const std::string play = Tap(0.5, "0.5 0.3") + "2.0 key space\n2.3 key space\n2.6 key space\n2.9 key space\n" + Tap(5.2, kNext) +
                             "7.5 press 0.5 0.3\n9.0 move 0.6 0.3\n9.1 move 0.7 0.3\n9.2 move 0.5 0.3\n30.0 release\n" + Tap(31.0, kEndShare);
    Script("play.txt", play);
    const std::string watch = " --watch Carrier --watch Carrier/Blade --trace-every 0.0166 --report '";
    auto played = Game("player", "--headless --seed 4 --seconds 31.1 --input '" + Path("play.txt") + "'" + watch + Path("played.json") + "'");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("Share code ("), std::string::npos) << played.output;
    const auto a = Report("played.json");
    ASSERT_EQ(a["bullet"]["gameOver"], true) << "level two was lost";
    EXPECT_EQ(a["session"]["shareWord"], "Code logged");
    const std::string code = a["session"]["sharedCode"];

    auto replayed = Game("friend", "--headless --play-code " + code + watch + Path("replayed.json") + "'");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const auto b = Report("replayed.json");
    EXPECT_TRUE(fs::is_empty(dir / "friend")) << "a replay writes nothing of the friend's";
    // The level's own sections are the same; the process's totals (channels, sounds,
    // analytics) also hold the first level in the sharer's run.
    for (const char* section : {"bullet", "levelManager", "generator", "store", "fever", "camera", "hints"}) EXPECT_EQ(a[section], b[section]) << section;
    // Every frame of the level, from its start: the carrier and its blades where they were.
    const auto &ta = a["trace"], &tb = b["trace"];
    ASSERT_GT(tb.size(), 1000u) << "level two's frames";
    size_t matched = 0;
    for (const auto& sample : tb)
        for (const auto& original : ta)
            if (original["seconds"] == sample["seconds"]) {
                EXPECT_EQ(original, sample) << "at " << sample["seconds"];
                ++matched;
            }
    EXPECT_EQ(matched, tb.size()) << "the replay's clock runs where the level's did";
}

TEST_F(InGameShareTest, TheDaysBestRunComesBackAsTheGhostOfTheDaysNextDailyRun) {
    // The command line's daily run of 2026-12-26, cleared: the best, with the run's code.
    Script("cleared.txt", Tap(0.5, "0.5 0.3") + "2.0 key space\n2.3 key space\n2.6 key space\n" + Tap(6.0, kNext) + Tap(8.5, "0.5 0.3") +
                              "10.0 key space\n" + Tap(14.0, kNext) + Tap(16.5, "0.5 0.3") + "18.0 key space\n18.3 key space\n");
    const std::string cleared = "--headless --daily 2026-12-26 --seconds 23 --input '" + Path("cleared.txt") + "' --report '";
    auto first = Game("player", cleared + Path("first.json") + "'");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto prefs = nlohmann::json::parse(Read("player/preferences.json"));
    ASSERT_EQ(prefs["dailyBest"], 900);
    ASSERT_EQ(prefs["dailyBestCode"].get<std::string>().rfind("sb1", 0), 0u) << prefs;
    // The same again: its ghost is the first run, frame for frame where this one is too.
    auto second = Game("player", cleared + Path("second.json") + "'");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto a = Report("first.json"), b = Report("second.json");
    EXPECT_GT(b["ghost"]["trackFrames"].get<int>(), 1000);
    EXPECT_EQ(b["ghost"]["framesShown"], b["ghost"]["trackFrames"]);
    EXPECT_EQ(b["ghost"]["maxDistanceFromLeadBlade"], 0.0);
    // And the ghost's hidden replay changes nothing of the run (only the new best is news once).
    EXPECT_EQ(a["session"]["dailyNewBest"], true);
    EXPECT_EQ(b["session"]["dailyNewBest"], false);
    for (auto* r : {&a, &b}) r->erase("session"), r->erase("ghost"), r->erase("daily");
    EXPECT_EQ(a, b);

    // From the title's DAILY, in the middle of a session: today's best (a short run made for
    // the test) races beside the player, and the run is the one it would be without it.
    Script("short.txt", "0.5 press 0.5 0.3\n4.0 release\n");
    auto best = Game("maker", "--headless --daily " + TodayUtc() + " --seconds 5 --input '" + Path("short.txt") + "' --share '" + Path("best.txt") + "'");
    ASSERT_EQ(best.exitCode, 0) << best.output;
    const std::string code = Code("best.txt");
    Script("daily.txt", Tap(0.5, kDaily) + "2.0 press 0.5 0.3\n6.0 release\n");
    const std::string day = TodayUtc();
    struct Case {
        const char* data;
        std::string preferences;
    };
    for (const Case& c : {Case{"with", R"({"dailyBest": 1, "dailyBestCode": ")" + code + R"(", "dailyDate": ")" + day + R"("})"},
                          Case{"without", R"({"dailyBest": 1, "dailyDate": ")" + day + R"("})"}}) {
        fs::create_directories(dir / c.data);
        std::ofstream(dir / c.data / "preferences.json") << c.preferences << "\n";
        auto run = Game(c.data, "--headless --seed 3 --seconds 7 --input '" + Path("daily.txt") + "' --report '" + Path(std::string(c.data) + ".json") + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    auto with = Report("with.json"), without = Report("without.json");
    if (with["session"]["date"] != day) GTEST_SKIP() << "the day turned during the test";
    EXPECT_EQ(with["ghost"]["trackFrames"], 300) << "the best run's five seconds";
    EXPECT_GT(with["ghost"]["framesShown"].get<int>(), 0);
    EXPECT_FALSE(without.contains("ghost"));
    with.erase("ghost");
    EXPECT_EQ(with, without);
}

} // namespace
