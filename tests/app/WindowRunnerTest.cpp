// The built executable, run as a user would: a screenshot through SDL's
// offscreen driver (no X server), input scripts, and the fall-back to a
// headless run where no window can be had.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Each test starts the built game as a child process through the shell, then judges it by its exit
// code, its captured output and the files it wrote. One folder per test holds the settings store,
// the input scripts, the share codes, the reports and most of the screenshots. A script has to be
// written before the Run that names it. Every Run writes out.txt and err.txt afresh, so Read shows
// the latest run and must come before the next one.
class WindowRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and process id keep test processes running at the same time out of each
        // other's folders.
        dir = fs::path(::testing::TempDir()) /
              ("spinblade_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game with the environment and arguments given, its settings
    // store in the test's folder; returns its exit code.
    int Run(const std::string& env, const std::string& args) {
        // The paths are quoted against spaces, while env and args go in bare so that the shell
        // splits them into separate assignments and options. A caller therefore has to quote the
        // paths it puts into args.
        const std::string cmd = "SPINBLADE_DATA_DIR='" + dir.string() + "' " + env + " '" SPINBLADE_BINARY "' " + args + " >'" + (dir / "out.txt").string() + "' 2>'" +
                                (dir / "err.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code, so it has to be unpacked. A run
        // ended by a signal may give -1, which matches none of the codes expected here.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file that is missing gives an empty string, so a search in it fails the expectation rather
    // than stopping the test.
    std::string Read(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Run reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::string Path(const std::string& name) { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(WindowRunnerTest, ScreenshotWritesAPortraitFrameOfSceneAndInterface) {
    Write("tap.txt", "0.2 press 0.5 0.5\n0.4 release\n");
    const std::string png = Path("shot.png");
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen", "--screenshot '" + png + "' --seconds 0.5 --input '" + Path("tap.txt") + "'"), 0)
        << Read("err.txt");
    int w = 0, h = 0, n = 0;
    // Asking for 3 channels gives RGB whatever the file holds, which the stride of 3 below relies
    // on.
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "not a readable PNG";
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Not one colour: many distinct colours (shading, fog, text edges), and
    // both light and dark ones.
    std::set<int> colours;
    // Both start at the far end of the range, so the first pixel replaces them: a black one sets
    // darkest to 0, a white one lightest to 765.
    int darkest = 255 * 3, lightest = 0;
    for (int i = 0; i < w * h; ++i) {
        const int r = pixels[i * 3], g = pixels[i * 3 + 1], b = pixels[i * 3 + 2];
        // Five bits of each channel are kept, so shades that share the same upper bits count once.
        // For example 255, 128, 7 becomes 31, 16, 0, which packs into 32256.
        colours.insert((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        darkest = std::min(darkest, r + g + b);
        lightest = std::max(lightest, r + g + b);
    }
    stbi_image_free(pixels);
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(lightest - darkest, 400);
}

TEST_F(WindowRunnerTest, ScreenshotSeriesFromOneRunIsWrittenAtTheSizeAsked) {
    // Both shot times fall before the end at 0.3 s. Each adds its time to the file name, and the
    // plain name is still written as well.
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen", "--screenshot '" + Path("shot.png") + "' --shots 0.1,0.25 --seconds 0.3 --size 270x480"), 0)
        << Read("err.txt");
    for (const char* name : {"shot-0.1s.png", "shot-0.25s.png", "shot.png"}) {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(Path(name).c_str(), &w, &h, &n, 3);
        ASSERT_NE(pixels, nullptr) << name;
        stbi_image_free(pixels);
        EXPECT_EQ(w, 270) << name;
        EXPECT_EQ(h, 480) << name;
    }
    for (const char* args : {"--screenshot x.png --shots 1,x", "--screenshot x.png --size 10", "--shots 1"}) {
        EXPECT_EQ(Run("SDL_VIDEODRIVER=offscreen", args), 2) << args;
        // Only the second case contains "size", so it expects the complaint about --size; the
        // other two, a time that is no number and --shots without --screenshot, expect the one
        // about --shots.
        EXPECT_NE(Read("err.txt").find(std::string(args).find("size") != std::string::npos ? "--size needs" : "--shots needs"), std::string::npos)
            << Read("err.txt");
    }
}

TEST_F(WindowRunnerTest, AScreenshotAtARenderScaleIsTheWindowsSizeAndABadScaleIsRefused) {
    // Half of 270x480 would be 135x240, so a picture saved at the scaled size would fail the
    // checks below.
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen", "--screenshot '" + Path("shot.png") + "' --seconds 0.1 --size 270x480 --render-scale 0.5"), 0)
        << Read("err.txt");
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(Path("shot.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    stbi_image_free(pixels);
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
    // One value below the range, one above it and one that is no number: all three must be quoted
    // back in the same message.
    for (const char* value : {"0.2", "1.5", "half"}) {
        EXPECT_EQ(Run("SDL_VIDEODRIVER=offscreen", std::string("--screenshot x.png --render-scale ") + value), 2) << value;
        EXPECT_NE(Read("err.txt").find(std::string("--render-scale needs a number from 0.25 to 1, got \"") + value + "\""), std::string::npos)
            << Read("err.txt");
    }
}

TEST_F(WindowRunnerTest, AScreenshotWithoutAnyVideoIsAnErrorNotAnEmptyFile) {
    // Exit code 1 tells a run that could not get its window from the 2 given for bad arguments.
    EXPECT_EQ(Run("SDL_VIDEODRIVER=dummy", "--screenshot '" + Path("shot.png") + "'"), 1);
    EXPECT_NE(Read("err.txt").find("--screenshot needs a window"), std::string::npos) << Read("err.txt");
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

TEST_F(WindowRunnerTest, WithNoDisplayTheGameRunsHeadless) {
    ASSERT_EQ(Run("SDL_VIDEODRIVER=dummy", "--seconds 0.1"), 0) << Read("err.txt");
    EXPECT_NE(Read("err.txt").find("running headless"), std::string::npos) << Read("err.txt");
    // 0.1 s at 60 frames a second makes 6 frames. No --report is given, so the report is looked
    // for on standard output.
    EXPECT_NE(Read("out.txt").find("\"frames\": 6"), std::string::npos) << Read("out.txt");
}

TEST_F(WindowRunnerTest, AMalformedInputScriptStopsTheRunNamingTheLine) {
    Write("bad.txt", "0.1 press 0.5 0.5\n0.2 swipe left\n");
    // The script must be refused in both modes, with the same exit code and the same file and
    // line.
    for (const char* mode : {"--headless", "--screenshot x.png"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(Run("SDL_VIDEODRIVER=offscreen", std::string(mode) + " --input '" + Path("bad.txt") + "'"), 2);
        EXPECT_NE(Read("err.txt").find("bad.txt:2:"), std::string::npos) << Read("err.txt");
    }
    EXPECT_EQ(Run("", "--headless --input '" + Path("missing.txt") + "'"), 2);
    EXPECT_NE(Read("err.txt").find("missing.txt"), std::string::npos);
}

// A shared run replayed in a window: what the sharer saw (the title gone, play under way)
// and a REPLAY label, with the ghost beside it; then YOUR TURN on the same layouts.
TEST_F(WindowRunnerTest, ScreenshotsOfAReplayShowWhatTheSharerSawWithItsLabelThenThePlayersTurn) {
    Write("tap.txt", "0.5 press 0.5 0.3\n0.6 release\n");
    ASSERT_EQ(Run("", "--headless --seed 4 --seconds 3 --input '" + Path("tap.txt") + "' --share '" + Path("code.txt") + "'"), 0) << Read("err.txt");
    std::string code = Read("code.txt");
    // The code goes into a shell command, where a newline would end the command early. If the file
    // is empty, npos + 1 wraps to 0 and the erase does nothing.
    code.erase(code.find_last_not_of('\n') + 1);
    // The parsed report is returned beside the set of panel names so that failed expectations can
    // print it.
    auto panels = [&](const std::string& report) {
        const auto r = nlohmann::json::parse(Read(report));
        std::set<std::string> shown;
        for (const auto& p : r["ui"]["panelsShown"]) shown.insert(p.get<std::string>());
        return std::make_pair(shown, r);
    };
    // The text ends inside an open quote: each use adds its report path and the closing quote.
    const std::string replay = "--play-code " + code + " --screenshot '" + Path("shot.png") + "' --report '";
    // The shared run lasts 3 s, so 1.5 s is still inside the replay and a second after the press.
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen", replay + Path("replay.json") + "' --ghost --seconds 1.5"), 0) << Read("err.txt");
    const auto [during, r] = panels("replay.json");
    EXPECT_TRUE(during.count("Replay Label")) << r["ui"]["panelsShown"];
    EXPECT_TRUE(during.count("HUD")) << r["ui"]["panelsShown"];
    EXPECT_FALSE(during.count("Title")) << "the sharer's title had gone a second after the tap";
    EXPECT_EQ(r["ghost"]["maxDistanceFromLeadBlade"], 0.0);

    // 3.5 s is half a second past the end of the shared run, so the turn has begun.
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen", replay + Path("turn.json") + "' --seconds 3.5"), 0) << Read("err.txt");
    EXPECT_NE(Read("err.txt").find("Your turn: the same layouts"), std::string::npos) << Read("err.txt");
    const auto [turn, t] = panels("turn.json");
    EXPECT_TRUE(turn.count("Turn Banner")) << t["ui"]["panelsShown"];
    EXPECT_FALSE(turn.count("Replay Label")) << t["ui"]["panelsShown"];
    EXPECT_EQ(t["session"]["mode"], "turn");
}

// The sharer's finger stays in the replay: a run shared while held does not fly the
// player's carrier in their turn.
TEST_F(WindowRunnerTest, ARunSharedWhileHeldLeavesThePlayersCarrierStillInTheirTurn) {
    // There is no release, so the finger is still down when the shared run ends at 3 s.
    Write("hold.txt", "0.5 press 0.5 0.3\n");
    ASSERT_EQ(Run("", "--headless --seed 4 --seconds 3 --input '" + Path("hold.txt") + "' --share '" + Path("code.txt") + "'"), 0) << Read("err.txt");
    std::string code = Read("code.txt");
    code.erase(code.find_last_not_of('\n') + 1);
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen", "--play-code " + code + " --screenshot '" + Path("shot.png") + "' --report '" + Path("turn.json") +
                                                   "' --seconds 6"),
              0)
        << Read("err.txt");
    // Without proof that the turn began, a carrier at rest would say nothing about the held
    // finger.
    ASSERT_NE(Read("err.txt").find("Your turn"), std::string::npos) << Read("err.txt");
    const auto carrier = nlohmann::json::parse(Read("turn.json"))["bullet"];
    EXPECT_EQ(carrier["velocity"][2], 0.0) << carrier;
    EXPECT_EQ(carrier["position"][2], 0.0) << carrier;
}

} // namespace
