// A session played in a window with --record becomes an input script whose
// headless replay gives the window's report, the same every time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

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

class RecordReplayTest : public sb::test::ScratchFolderTest {
protected:
    // Each run gets a settings store of its own, so none sees another's progress.
    sb::test::GameRun Game(const std::string& name, const std::string& args) {
        fs::create_directories(dir / ("data-" + name));
        return RunGame(args, Path("data-" + name));
    }
};

TEST_F(RecordReplayTest, AWindowSessionReplaysHeadlessToTheSameReportTwice) {
    // The finger: press, flick up and right (two swipes), hold on, let go, press again; a key.
    std::ofstream(dir / "finger.txt") << "0.2 press 0.5 0.4\n0.5 move 0.5 0.55\n0.7 move 0.63 0.55\n"
                                         "1.1 release\n1.2 press 0.37 0.41\n1.3 key space\n";
    // SDL's offscreen driver gives a real window without an X server.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto window = Game("window", "--seconds 1.5 --seed 11 --input '" + Path("finger.txt") + "' --record '" + Path("rec.txt") +
                                     "' --report '" + Path("window.json") + "'");
    ::unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(window.exitCode, 0) << window.output;
    ASSERT_EQ(window.output.find("running headless"), std::string::npos) << "a window was had: " << window.output;
    const std::string recording = Read("rec.txt");
    EXPECT_NE(recording.find("# seed 11"), std::string::npos) << recording;
    EXPECT_NE(recording.find("# replay: spinblade --headless --seed 11 --seconds 1.500000"), std::string::npos) << recording;
    EXPECT_NE(recording.find("0.700000 move 0.629999"), std::string::npos) << "moves keep their frame and place:\n" << recording;
    EXPECT_NE(recording.find("1.300000 key space"), std::string::npos) << recording;

    const std::string replay = "--headless --seed 11 --seconds 1.500000 --input '" + Path("rec.txt") + "' --report ";
    ASSERT_EQ(Game("first", replay + "'" + Path("first.json") + "'").exitCode, 0);
    ASSERT_EQ(Game("second", replay + "'" + Path("second.json") + "'").exitCode, 0);
    const auto first = nlohmann::json::parse(Read("first.json"));
    EXPECT_EQ(first, nlohmann::json::parse(Read("second.json")));
    EXPECT_EQ(first, nlohmann::json::parse(Read("window.json")));
    const auto& raised = first["channels"];
    EXPECT_EQ(raised["tapEvent"]["raises"], 2) << "both presses replayed: " << raised;
    EXPECT_EQ(raised["swipeUpEvent"]["raises"], 1) << "the flick up: " << raised;
    EXPECT_EQ(raised["swipeLeftEvent"]["raises"], 1) << "the flick right: " << raised;
}

TEST_F(RecordReplayTest, ARecordingThatCannotBeWrittenStopsTheRunNamingTheFile) {
    auto run = Game("bad", "--headless --seconds 0.1 --record '" + Path("no/such/folder/rec.txt") + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("no/such/folder/rec.txt"), std::string::npos) << run.output;
}

} // namespace
