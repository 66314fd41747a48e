// The shipped game's interface headless, driven by input scripts as a player
// would drive it: the title's tap plays, the space bar's test hook counts the
// objectives, the buttons are pressed where they are drawn, and the report's
// "ui" section and stored level tell what the player would see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"

namespace {
namespace fs = std::filesystem;

// Button centres in viewport units (y up), as the main scene lays them out on a portrait screen.
constexpr const char* kPause = "0.928 0.966";
constexpr const char* kResume = "0.5 0.620";
constexpr const char* kPauseRestart = "0.5 0.510";
constexpr const char* kHome = "0.5 0.401";
constexpr const char* kNext = "0.5 0.344";
constexpr const char* kRestart = "0.5 0.344";
constexpr const char* kLogin = "0.778 0.880";

class InterfaceRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("spinblade-interface-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `seconds` of the script from a fresh start, on a settings store of its own.
    nlohmann::json Run(const std::string& script, float seconds, const std::string& options = "") {
        std::ofstream(dir / "input.txt") << script;
        const fs::path report = dir / "report.json";
        fs::remove(report);
        const sb::test::GameRun run = sb::test::RunGame("--headless --seed 3 --seconds " + std::to_string(seconds) + " --input '" +
                                                            (dir / "input.txt").string() + "' --report '" + report.string() + "'" + options,
                                                        (dir / ("data-" + std::to_string(++runs))).string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(report);
        return nlohmann::json::parse(in, nullptr, false);
    }
    static std::string Tap(float at, const char* where) {
        return std::to_string(at) + " press " + where + "\n" + std::to_string(at + 0.1f) + " release\n";
    }
    static bool Shows(const nlohmann::json& r, const std::string& panel) {
        for (const auto& p : r["ui"]["panelsShown"])
            if (p == panel) return true;
        return false;
    }
    fs::path dir;
    int runs = 0;
};

TEST_F(InterfaceRunTest, TitleToLevelCompleteAndOnIntoTheNextLevel) {
    const std::string play = Tap(0.5f, "0.5 0.3") + "2.0 key space\n2.3 key space\n2.6 key space\n2.9 key space\n";
    nlohmann::json r = Run(play, 1.5f);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["ui"]["screens"]["GameplayScreen"], true);
    EXPECT_EQ(r["ui"]["screens"]["TitleScreen"], false);
    EXPECT_EQ(r["ui"]["inGameplay"], true);
    EXPECT_EQ(r["ui"]["dots"]["filled"], 0);
    const int objectives = r["ui"]["dots"]["total"];
    EXPECT_EQ(objectives, r["levelManager"]["maxObjectives"]);

    r = Run(play, 5.0f); // every objective done, the victory bracket over
    EXPECT_EQ(r["ui"]["screens"]["LevelCompleteScreen"], true);
    EXPECT_FALSE(Shows(r, "HUD"));
    EXPECT_EQ(r["ui"]["dots"]["filled"], objectives);
    EXPECT_EQ(r["ui"]["inGameplay"], false);
    EXPECT_EQ(r["store"]["LevelNumber"], nullptr);

    r = Run(play + Tap(5.2f, kNext), 5.6f); // next: the store moves on, the flash goes up
    EXPECT_EQ(r["store"]["LevelNumber"], 2);
    EXPECT_GT(r["ui"]["flashOpacity"].get<float>(), 0.5f);

    r = Run(play + Tap(5.2f, kNext), 7.5f); // reloaded behind the flash: the title of level 2
    EXPECT_EQ(r["ui"]["screens"]["TitleScreen"], true);
    EXPECT_EQ(r["ui"]["screens"]["LevelCompleteScreen"], false);
    EXPECT_EQ(r["levelManager"]["levelNumber"], 2);
    EXPECT_EQ(r["levelManager"]["hasPlayed"], false);
}

TEST_F(InterfaceRunTest, EscapeAfterTheLastObjectivePausesNothingAndTheCompleteScreenComesUpUncovered) {
    // The victory bracket runs between the last objective and the complete screen: a pause
    // there would open the screen under the pause panel, as it would in the failed delay.
    const std::string play = Tap(0.5f, "0.5 0.3") + "2.0 key space\n2.3 key space\n2.6 key space\n2.9 key space\n";
    nlohmann::json r = Run(play + "3.1 key escape\n", 5.0f);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["ui"]["paused"], false);
    EXPECT_FALSE(Shows(r, "Pause Panel"));
    EXPECT_EQ(r["ui"]["screens"]["LevelCompleteScreen"], true);
    r = Run(play + Tap(5.2f, kNext), 5.6f); // and its NEXT still goes on
    EXPECT_EQ(r["store"]["LevelNumber"], 2);
}

TEST_F(InterfaceRunTest, TheTitlesLoginButtonAnswersInALineAndDoesNotStartPlay) {
    nlohmann::json r = Run(Tap(0.5f, kLogin), 1.0f, " --watch 'Canvas/Title/Login Status'");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["watch"]["Canvas/Title/Login Status"]["components"]["Text"]["text"],
              "Couldn't log in: no social network on this device");
    EXPECT_EQ(r["ui"]["screens"]["TitleScreen"], true);
    EXPECT_EQ(r["levelManager"]["hasPlayed"], false);
}

TEST_F(InterfaceRunTest, AFingerHeldThroughNextStartsTheNextLevelWithItsHud) {
    const std::string play = Tap(0.5f, "0.5 0.3") + "2.0 key space\n2.3 key space\n2.6 key space\n2.9 key space\n";
    // NEXT, and the finger straight back down and never let go: its press began under the
    // flash, so it never taps; held through the reload it starts the next level all the same.
    nlohmann::json r = Run(play + Tap(5.2f, kNext) + "5.4 press 0.5 0.3\n", 8.5f);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["store"]["LevelNumber"], 2);
    EXPECT_EQ(r["levelManager"]["levelNumber"], 2);
    EXPECT_EQ(r["levelManager"]["hasPlayed"], true);
    EXPECT_EQ(r["ui"]["screens"]["GameplayScreen"], true);
    EXPECT_EQ(r["ui"]["screens"]["TitleScreen"], false);
    EXPECT_TRUE(Shows(r, "HUD"));
    EXPECT_EQ(r["ui"]["inGameplay"], true);
    EXPECT_EQ(r["ui"]["dots"]["total"], r["levelManager"]["maxObjectives"]);
}

TEST_F(InterfaceRunTest, TheWaitBeforeTheFirstLayoutCountsIn) {
    const std::string play = Tap(0.5f, "0.5 0.3"); // the first layout comes 1.5 s after the load
    EXPECT_EQ(Run(play, 1.2f)["ui"]["countIn"], "READY");
    EXPECT_EQ(Run(play, 1.9f)["ui"]["countIn"], "GO!");
    EXPECT_EQ(Run(play, 3.0f)["ui"]["countIn"], nullptr);
    EXPECT_EQ(Run("", 1.2f)["ui"]["countIn"], nullptr) << "nothing while the title waits";
}

TEST_F(InterfaceRunTest, PauseFreezesTimeResumeRunsItAgainAndHomeGoesBackToTheTitle) {
    const std::string paused = Tap(0.5f, "0.5 0.3") + Tap(3.0f, kPause);
    nlohmann::json r = Run(paused, 3.5f);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["ui"]["timeScale"], 0.0f);
    EXPECT_TRUE(Shows(r, "Pause Panel"));

    // Paused while the opening level's slow-motion ramp still runs: the pause holds.
    r = Run(Tap(0.5f, "0.5 0.3") + Tap(1.9f, kPause), 3.0f);
    EXPECT_EQ(r["ui"]["timeScale"], 0.0f);
    EXPECT_EQ(r["ui"]["paused"], true);

    r = Run(paused + Tap(4.0f, kResume), 4.5f);
    EXPECT_EQ(r["ui"]["timeScale"], 1.0f);
    EXPECT_FALSE(Shows(r, "Pause Panel"));
    EXPECT_EQ(r["ui"]["screens"]["GameplayScreen"], true);

    r = Run(paused + Tap(4.0f, kHome), 7.5f); // past the new scene's opening ramp
    EXPECT_EQ(r["ui"]["timeScale"], 1.0f);
    EXPECT_EQ(r["ui"]["screens"]["TitleScreen"], true);
    EXPECT_FALSE(Shows(r, "Pause Panel"));
    EXPECT_EQ(r["levelManager"]["hasPlayed"], false);
    EXPECT_EQ(r["store"]["LevelNumber"], nullptr); // going home keeps the level

    r = Run(paused + Tap(4.0f, kPauseRestart), 7.5f); // the pause panel's restart plays again at once
    EXPECT_EQ(r["channels"]["levelRestartedEvent"]["raises"], 1);
    EXPECT_EQ(r["ui"]["screens"]["GameplayScreen"], true);
    EXPECT_EQ(r["ui"]["paused"], false);
    EXPECT_EQ(r["ui"]["timeScale"], 1.0f);
    EXPECT_EQ(r["store"]["LevelNumber"], nullptr);
}

TEST_F(InterfaceRunTest, EscapeShowsThePausePanelAndEitherEscapeOrResumeTakesItAway) {
    const std::string paused = Tap(0.5f, "0.5 0.3") + "3.0 key escape\n";
    nlohmann::json r = Run(paused, 3.5f);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["ui"]["timeScale"], 0.0f);
    EXPECT_TRUE(Shows(r, "Pause Panel"));

    for (const std::string& resume : {std::string("4.0 key escape\n"), Tap(4.0f, kResume)}) {
        r = Run(paused + resume, 4.5f);
        EXPECT_EQ(r["ui"]["timeScale"], 1.0f) << resume;
        EXPECT_FALSE(Shows(r, "Pause Panel")) << resume;
    }
    // Escape again while the panel still fades away pauses with the panel shown.
    r = Run(paused + "4.0 key escape\n4.1 key escape\n", 4.8f);
    EXPECT_EQ(r["ui"]["paused"], true);
    EXPECT_TRUE(Shows(r, "Pause Panel"));
}

TEST_F(InterfaceRunTest, AFailedLevelRestartsBehindTheFlashAndPlaysAtOnce) {
    // The shipped content without fever mode and with obstacles every few units left on the
    // blade's path, so that a held finger surely loses its lives, however the obstacles are tuned.
    const fs::path content = dir / "content";
    fs::copy(fs::path(SPINBLADE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    std::ifstream in(content / "scenes/Main.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    in.close();
    for (auto& o : scene["objects"]) {
        if (!o.contains("components")) continue;
        for (auto& c : o["components"]) { // the components themselves, not a copy of the list
            if (c["type"] == "Bullet") c["fields"]["feverIncrement"] = 0; // no fever: obstacles always cost lives
            else if (c["type"] == "LevelGenerator") c["fields"]["DisablePathClear"] = true;
            else if (c["type"] == "LevelDifficulty") c["fields"]["spawnClearance"] = {{"keys", {{{"time", 1}, {"value", 5}}}}};
        }
    }
    std::ofstream(content / "scenes/Main.json") << scene.dump(1);
    const std::string options = " --content '" + content.string() + "'";

    const std::string held = "0.5 press 0.5 0.3\n";
    nlohmann::json r = Run(held, 40, options);
    ASSERT_TRUE(r.is_object());
    ASSERT_TRUE(r["channels"].contains("levelFailedState")) << "the held finger was expected to lose its lives";
    EXPECT_EQ(r["ui"]["screens"]["LevelFailedScreen"], true);
    EXPECT_EQ(r["ui"]["inGameplay"], false);
    const float failedAt = r["channels"]["levelFailedState"]["firstRaise"];

    // Escape in the failed delay (a phone's lost focus likewise) pauses nothing: the failed
    // screen comes up in the failure's slow motion with its Restart uncovered.
    const std::string escaped = held + std::to_string(failedAt - 1.5f) + " key escape\n";
    r = Run(escaped, failedAt + 0.5f, options);
    EXPECT_EQ(r["ui"]["paused"], false);
    EXPECT_FALSE(Shows(r, "Pause Panel"));
    EXPECT_EQ(r["ui"]["screens"]["LevelFailedScreen"], true);
    EXPECT_FLOAT_EQ(r["ui"]["timeScale"].get<float>(), 0.2f);

    const std::string restart = escaped + std::to_string(failedAt + 0.5f) + " release\n" + Tap(failedAt + 1.0f, kRestart);
    r = Run(restart, failedAt + 3.0f, options);
    EXPECT_EQ(r["channels"]["levelRestartedEvent"]["raises"], 1);
    EXPECT_EQ(r["store"]["Restarting"], 0);
    EXPECT_EQ(r["ui"]["screens"]["GameplayScreen"], true); // straight into play, no title
    EXPECT_EQ(r["ui"]["screens"]["LevelFailedScreen"], false);
    EXPECT_EQ(r["ui"]["inGameplay"], true);
    EXPECT_EQ(r["levelManager"]["hasPlayed"], true);
}

} // namespace
