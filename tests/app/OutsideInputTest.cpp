// The executable against what a new user may hand it: odd arguments, special
// files, interrupted runs, and content the check must agree with the game on.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/content/helpers/ContentTestSupport.h"
#include "support/RunGame.h"

namespace sb::test {
namespace {

// Wraps a path in single quotes so that the shell reads it as one word, spaces included. The path
// must hold no single quote itself, as that would end the quoting early.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Parses with exceptions turned off: a missing, empty or torn report comes back as a discarded
// value, for which is_object() is false, so a test can assert on it instead of being ended by a
// throw.
nlohmann::json ReadReport(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// One bad command line. `args` is shell text, quotes and substitutions included, and `says` is a
// piece of the output that must appear, not the whole of it.
struct ArgumentCase {
    const char* name;
    std::string args;
    int exitCode;
    const char* says;
    // gtest finds this by argument-dependent lookup and prints the case's name in place of the
    // struct's raw bytes.
    friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }
};

class OutsideArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(OutsideArguments, FailWithAClearErrorBeforeAnyRun) {
    TempDirectory data;
    GameRun run = RunGame(GetParam().args, data.Path());
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.output;
    EXPECT_NE(run.output.find(GetParam().says), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideArguments,
    ::testing::Values(ArgumentCase{"CheckContentOfAnEmptyName", "--check-content ''", 2, "--check-content needs a folder name"},
                      ArgumentCase{"InputFromDevZero", "--headless --input /dev/zero", 2, "a character device, not a regular file"},
                      ArgumentCase{"InputFromADirectory", "--headless --input /", 2, "a directory, not a regular file"},
                      ArgumentCase{"ReportIntoAMissingFolder", "--headless --seconds 1 --report /nonexistent/r.json", 1,
                                   "Cannot write the report to \"/nonexistent/r.json\""},
                      ArgumentCase{"WatchOfAnUnknownObject", "--headless --seconds 1 --watch 'Carrier/Nobody'", 2,
                                   "--watch: no object \"Carrier/Nobody\""},
                      ArgumentCase{"TraceOfNoSeconds", "--headless --trace-every 0", 2, "--trace-every needs a number"},
                      ArgumentCase{"DailyWithASeed", "--headless --daily --seed 4", 2, "--daily takes its seed from the date"},
                      ArgumentCase{"DailyOfANonDay", "--headless --daily 2026-13-01", 2, "--daily needs a day as YYYY-MM-DD"},
                      ArgumentCase{"CodeWithInput", "--headless --play-code sb1AAAA --input x.txt", 2, "--play-code brings its own seed"},
                      ArgumentCase{"CodeOfNothing", "--headless --play-code ''", 2, "--play-code needs a value"},
                      ArgumentCase{"CodeOfMarkup", "--headless --play-code '<script>'", 2, "does not start with \"sb1\""},
                      ArgumentCase{"GhostWithoutACode", "--headless --ghost", 2, "--ghost needs --play-code CODE"},
                      // U+009B, the one-byte start of a terminal command, in the folder's name.
                      ArgumentCase{"CheckContentOfAFolderNamedWithATerminalCommand",
                                   "--check-content \"$(printf '/nonexistent\\302\\2332J')\"", 1,
                                   "spinblade: 1 content error in /nonexistent\\u009b2J\n"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

TEST(OutsideInputTest, EveryExampleInputScriptReplaysCleanly) {
    TempDirectory data;
    int scripts = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(SPINBLADE_SOURCE_DIR) / "examples/input")) {
        ++scripts;
        // The scripts share one data folder, so each run after the first starts from the settings
        // the previous one left, and each overwrites the same report.
        GameRun run = RunGame("--headless --seconds 4 --input " + Quoted(e.path().string()) + " --report " + Quoted(data / "r.json"),
                              data.Path());
        EXPECT_EQ(run.exitCode, 0) << e.path() << "\n" << run.output;
        // A script line that is only complained about could still end with exit code 0, so the
        // output is searched for the word as well.
        EXPECT_EQ(run.output.find("error"), std::string::npos) << e.path() << "\n" << run.output;
    }
    // Without a lower bound the test would pass on an emptied folder, where the loop checks
    // nothing.
    EXPECT_GE(scripts, 3);
}

// The README's runs with the tap script: its one-second frame is play, not the title, and
// the carrier it watches moves down the track.
TEST(OutsideInputTest, TheTapExamplePlaysWithinASecondAndItsHoldFliesTheCarrier) {
    TempDirectory data;
    const std::string tap = Quoted(std::string(SPINBLADE_SOURCE_DIR) + "/examples/input/tap.txt");
    GameRun first = RunGame("--headless --seconds 1 --input " + tap + " --report " + Quoted(data / "first.json"), data.Path());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const nlohmann::json firstSecond = ReadReport(data / "first.json");
    EXPECT_EQ(firstSecond["ui"]["screens"]["TitleScreen"], false);
    EXPECT_EQ(firstSecond["ui"]["screens"]["GameplayScreen"], true);

    GameRun run = RunGame("--headless --input " + tap + " --watch Carrier --trace-every 0.5 --report " + Quoted(data / "r.json"),
                          data.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json trace = ReadReport(data / "r.json")["trace"];
    // A key missing from the report reads as null here, so a run that wrote no trace stops at this
    // line.
    ASSERT_TRUE(trace.is_array());
    float lastZ = 0;
    for (const nlohmann::json& sample : trace) {
        const float z = sample["objects"]["Carrier"]["position"][2];
        const float seconds = sample["seconds"];
        // Samples come every 0.5 s, so the window takes in those near 3.0, 3.5 and 4.0 s. Each
        // must lie more than 1 unit beyond the sample before it, the first being compared with the
        // one near 2.5 s: over 2 units a second while held.
        if (seconds >= 3.0f && seconds <= 4.0f) {
            EXPECT_GT(z, lastZ + 1) << "held at " << seconds << " s";
        }
        lastZ = z;
    }
    // An empty trace leaves lastZ at 0 and fails here too.
    EXPECT_GT(lastZ, 20.0f) << "where the carrier ended";
}

TEST(OutsideInputTest, ASigtermEndsAHeadlessRunWithItsReport) {
    TempDirectory dir;
    const std::string report = dir / "r.json";
    // Forked and executed directly, so that `child` is the game's own process id and the signal
    // and exit status pass through no shell.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so only the child's environment changes and later tests in this
        // process don't see it.
        setenv("SPINBLADE_DATA_DIR", dir.Path().c_str(), 1);
        // A billion seconds: the run cannot reach its own end during the test, so only the signal
        // stops it.
        execl(SPINBLADE_BINARY, SPINBLADE_BINARY, "--headless", "--seconds", "1e9", "--report", report.c_str(), nullptr);
        // Reached only if execl fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and 127 then fails the status check below.
        _exit(127);
    }
    // Past start-up: the run is under way once the report path has been checked and the scene loaded.
    usleep(700 * 1000);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    // The signal has to be turned into an ordinary exit. A process killed by it would give
    // WIFSIGNALED instead, with no exit code to compare with 128 + 15 = 143.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    nlohmann::json j = ReadReport(report);
    ASSERT_TRUE(j.is_object()) << "the report was written";
    EXPECT_EQ(j["stoppedBy"], "SIGTERM");
    EXPECT_GT(j["frames"].get<int64_t>(), 0);
}

// Whether the process has `path` open: it is then reading that file.
bool HasOpen(pid_t pid, const std::string& path) {
    // Given an error code, the iterator starts at its end when the process has gone or its folder
    // can't be read, and the answer is false rather than an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code linkError;
        // The link holds the path as the kernel resolved it and is compared exactly, so `path`
        // must be canonical. A descriptor closed since the listing gives an empty path and is
        // passed over.
        if (std::filesystem::read_symlink(e.path(), linkError) == path) return true;
    }
    return false;
}

TEST(OutsideInputTest, ASigtermWhileStartingUpStillEndsWithAReportOfNoFrames) {
    TempDirectory dir;
    const std::string report = dir / "r.json";
    // Made canonical for HasOpen: if the temporary folder is reached through a symlink, the plain
    // path would never match.
    const std::string script = std::filesystem::canonical(dir.Path()) / "long.txt";
    {
        // Long enough to read that the signal lands while the run starts up.
        std::ofstream out(script);
        // Each line is 2 + 1000 + 1 = 1003 bytes, and 32768 of them make about 31 MiB of comments
        // to read through.
        const std::string comment = "# " + std::string(1000, 'x') + "\n";
        for (int i = 0; i < 32 * 1024; ++i) out << comment;
        // The only command in the script. The stream closes with this block, so the whole file is
        // on disk before the fork.
        out << "0 press 0.5 0.5\n";
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("SPINBLADE_DATA_DIR", dir.Path().c_str(), 1);
        execl(SPINBLADE_BINARY, SPINBLADE_BINARY, "--headless", "--seconds", "1e9", "--input", script.c_str(), "--report",
              report.c_str(), nullptr);
        _exit(127);
    }
    // The loop below polls without sleeping until the child has the script open or has ended.
    // waitpid returns 0 while it runs; any other result leaves `seen` false and fails the
    // assertion. Once `seen` is true waitpid is not called again, so the child is still unreaped
    // and its id valid for the kill.
    bool seen = false;
    int status = 0;
    while (!seen && waitpid(child, &status, WNOHANG) == 0) seen = HasOpen(child, script);
    ASSERT_TRUE(seen) << "the run ended before it read its input script";
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    nlohmann::json j = ReadReport(report);
    ASSERT_TRUE(j.is_object()) << "the report was written";
    EXPECT_EQ(j["stoppedBy"], "SIGTERM");
    // Zero frames shows that the signal landed before the first one; the previous test covers a
    // run already under way.
    EXPECT_EQ(j["frames"], 0);
}

TEST(OutsideInputTest, DataDirHoldsTheSettingsStore) {
    TempDirectory env, chosen;
    GameRun run = RunGame("--headless --seconds 0.5 --data-dir " + Quoted(chosen.Path()) + " --report " + Quoted(chosen / "r.json"),
                          env.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // This also gives the next check its meaning: a store was written during the run, so its
    // absence from the other folder is not for want of one.
    EXPECT_TRUE(std::filesystem::exists(chosen / "settings.json"));
    EXPECT_FALSE(std::filesystem::exists(env / "settings.json")) << "the environment's folder is left alone";
}

TEST(OutsideInputTest, WatchedObjectsAndTheirTraceAreInTheReport) {
    TempDirectory dir;
    const std::string report = dir / "r.json";
    GameRun run = RunGame("--headless --seconds 1 --watch Carrier --watch 'Camera Rig/Main Camera' --trace-every 0.25 --report " +
                              Quoted(report),
                          dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json j = ReadReport(report);
    const nlohmann::json& carrier = j["watch"]["Carrier"];
    EXPECT_EQ(carrier["active"], true);
    EXPECT_EQ(carrier["position"].size(), 3u);
    // The 2 lives that scenes/Main.json gives the carrier, none of them lost in a second without
    // input.
    EXPECT_EQ(carrier["components"]["Bullet"]["projectileLife"], 2);
    EXPECT_TRUE(j["watch"]["Camera Rig/Main Camera"]["components"].contains("Camera"));
    // Samples fall at 0, 0.25, 0.5, 0.75 and 1.0 s, so index 3 is 0.75 s and index 4 the end of
    // the run. The tolerance of 0.02 s is a little more than one frame at 60 a second.
    ASSERT_EQ(j["trace"].size(), 5u) << "the first frame, then one sample every 0.25 s of a 1 s run";
    EXPECT_NEAR(j["trace"][3]["seconds"].get<double>(), 0.75, 0.02);
    EXPECT_NEAR(j["trace"][4]["seconds"].get<double>(), 1.0, 0.02);
    EXPECT_TRUE(j["trace"][0]["objects"].contains("Carrier"));
}

struct LivesCase {
    const char* name;
    int lives;
    bool accepted;
    friend void PrintTo(const LivesCase& c, std::ostream* os) { *os << c.name; }
};

class AuthoredLives : public ::testing::TestWithParam<LivesCase> {};

// What the check accepts, the game runs; what would exhaust it, the check refuses.
TEST_P(AuthoredLives, TheCheckAndTheGameAgree) {
    TempDirectory dir, data;
    // The edit goes into a copy, so the shipped content stays as it is for other tests.
    CopyTree(ShippedContent(), dir.Path());
    std::string scene = ReadFile(dir / "scenes/Main.json");
    // Matched as text, spacing included. If the scene's value or layout changes, the assertion
    // below stops the test rather than letting it run on unedited content.
    const std::string key = "\"projectileLife\": 2";
    const size_t at = scene.find(key);
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, key.size(), "\"projectileLife\": " + std::to_string(GetParam().lives));
    WriteFile(dir / "scenes/Main.json", scene);

    GameRun check = RunGame("--check-content " + Quoted(dir.Path()), data.Path());
    // Runs whatever the check said, so that a refused value is shown to be refused by the game
    // too.
    GameRun game = RunGame("--headless --seconds 2 --content " + Quoted(dir.Path()) + " --report " + Quoted(data / "r.json"), data.Path());
    if (GetParam().accepted) {
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_EQ(game.exitCode, 0) << game.output;
    } else {
        EXPECT_EQ(check.exitCode, 1) << check.output;
        // The message must name the field, the value and both bounds; for 20000 it reads "value
        // 20000 is outside the range [1, 100]".
        EXPECT_NE(check.output.find("projectileLife: value " + std::to_string(GetParam().lives) + " is outside the range [1, 100]"),
                  std::string::npos)
            << check.output;
        EXPECT_EQ(game.exitCode, 1) << game.output;
    }
}

// 100 sits on the upper bound and must pass, 0 is just under the lower one, and 2147483647 is the
// largest 32-bit int, which must be refused by range rather than overflow.
INSTANTIATE_TEST_SUITE_P(Cases, AuthoredLives,
                         ::testing::Values(LivesCase{"Most", 100, true}, LivesCase{"TwentyThousand", 20000, false},
                                           LivesCase{"IntMax", 2147483647, false}, LivesCase{"None", 0, false}),
                         [](const ::testing::TestParamInfo<LivesCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sb::test
