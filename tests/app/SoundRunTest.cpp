// Sound in the shipped game, headless on the null device: what a run plays,
// and the sound switches kept across runs beside the level data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/RunGame.h"

namespace {
namespace fs = std::filesystem;
using sb::test::GameRun;
using sb::test::RunGame;

class SoundRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("spinblade-sound-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    nlohmann::json Run(const std::string& args) {
        const std::string report = (dir / "r.json").string();
        GameRun r = RunGame("--headless " + args + " --report '" + report + "'", (dir / "data").string());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("ALSA"), std::string::npos) << r.output;
        std::ifstream in(report);
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::string Script(const std::string& text) {
        std::ofstream(dir / "in.txt") << text;
        return "--input '" + (dir / "in.txt").string() + "'";
    }
    std::string ReadData(const std::string& name) {
        std::ifstream in(dir / "data" / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(SoundRunTest, TheNullDeviceRecordsTheHitsSlicesFeverAndButtonsOfARun) {
    // A thumb-like player on a seed that clears levels, earns fever and still takes hits.
    const nlohmann::json r = Run("--autoplay human --seconds 60 --seed 2");
    ASSERT_TRUE(r.is_object());
    const nlohmann::json& a = r["audio"];
    EXPECT_EQ(a["device"], "null");
    EXPECT_EQ(a["deviceOpened"], false);
    for (const char* clip : {"hit", "slice", "feverStart", "tap", "wind", "danger", "levelComplete", "flash"})
        EXPECT_GT(a["playsPerClip"][clip].get<int>(), 0) << clip;
    // Each hit has its sound: the strike's channel and the clip count the same.
    EXPECT_EQ(a["playsPerClip"]["hit"], r["channels"]["obstacleHitEvent"]["raises"]);
    EXPECT_EQ(a["playsPerClip"]["slice"], r["channels"]["nextLevel"]["raises"]);
    EXPECT_LE(a["maxVoicesInUse"].get<int>(), a["voiceCap"].get<int>());
    EXPECT_GT(a["vibrations"].get<int>(), 0);
    EXPECT_EQ(a["music"], "play");
    // A level cleared by its objectives and NEXT reloads onto the title: the calm loop again.
    const std::string next = "0.5 press 0.5 0.3\n0.6 release\n2.0 key space\n2.3 key space\n2.6 key space\n2.9 key space\n"
                             "5.2 press 0.5 0.344\n5.3 release\n";
    const nlohmann::json title = Run(Script(next) + " --seconds 7.5 --seed 3");
    EXPECT_EQ(title["ui"]["screens"]["TitleScreen"], true);
    EXPECT_EQ(title["audio"]["music"], "title");
}

// The title's sound switch, at the bottom left of the screen.
constexpr const char* kSoundSwitch = "0.22 0.125";

TEST_F(SoundRunTest, TheTitlesSoundSwitchIsKeptForTheNextRunAndLeavesTheLevelDataAlone) {
    const std::string tap = std::string("0.5 press ") + kSoundSwitch + "\n0.6 release\n";
    nlohmann::json r = Run(Script(tap) + " --seconds 1");
    EXPECT_EQ(r["audio"]["settings"]["soundOn"], false);
    EXPECT_EQ(r["audio"]["buses"]["effects"], 0.0);
    EXPECT_EQ(r["audio"]["playsPerClip"]["tap"], 1); // the switch's own tap, before it turned sound off
    EXPECT_FALSE(r["channels"].contains("levelStartedEvent")); // the tap did not start play
    const std::string levelData = ReadData("settings.json");
    r = Run("--seconds 1");
    EXPECT_EQ(r["audio"]["settings"]["soundOn"], false);
    EXPECT_EQ(r["audio"]["settings"]["musicOn"], true);
    EXPECT_EQ(nlohmann::json::parse(ReadData("preferences.json"))["soundOn"], false);
    EXPECT_EQ(ReadData("settings.json"), levelData);
}

} // namespace
