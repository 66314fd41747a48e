// The executable on the shipped content and on a broken copy of it.
#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "engine/content/helpers/ContentTestSupport.h"

namespace sb::test {
namespace {

struct CommandRun {
    int exitCode;
    std::string output; // stdout and stderr
};

CommandRun Spinblade(const std::string& args) {
    std::string command = std::string("\"") + SPINBLADE_BINARY + "\" " + args + " 2>&1";
    CommandRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) run.output.append(buf, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

TEST(CheckContentCommandTest, TheShippedContentIsGood) {
    CommandRun run = Spinblade("--check-content " + Quoted(ShippedContent().string()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
}

TEST(CheckContentCommandTest, ABrokenCopyFailsNamingTheFileAndPointer) {
    TempDirectory dir;
    CopyTree(ShippedContent(), dir.Path());
    std::string scene = ReadFile(dir / "scenes/Main.json");
    size_t at = scene.find("\"Main Camera\"");
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, 13, "17");
    WriteFile(dir / "scenes/Main.json", scene);

    CommandRun run = Spinblade("--check-content " + Quoted(dir.Path()));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string expected = "scenes/Main.json: /objects/2/children/0/name: expected a non-empty name";
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;

    // The game refuses to start on it too, with the same message.
    CommandRun game = Spinblade("--headless --seconds 0.1 --content " + Quoted(dir.Path()));
    EXPECT_EQ(game.exitCode, 1) << game.output;
    EXPECT_NE(game.output.find(expected), std::string::npos) << game.output;
}

TEST(CheckContentCommandTest, TheGameRunsTheShippedMainSceneCleanly) {
    CommandRun run = Spinblade("--headless --seconds 0.1 --content " + Quoted(ShippedContent().string()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
}

} // namespace
} // namespace sb::test
