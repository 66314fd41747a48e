// The executable on the shipped content and on a broken copy of it.
#include <string>

#include "engine/content/helpers/ContentTestSupport.h"
#include "support/RunGame.h"

namespace sb::test {
namespace {

// The game with its settings store in a folder of its own.
GameRun Spinblade(const std::string& args) {
    TempDirectory data;
    return RunGame(args, data.Path());
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

TEST(CheckContentCommandTest, TheShippedContentIsGood) {
    GameRun run = Spinblade("--check-content " + Quoted(ShippedContent().string()));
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

    GameRun run = Spinblade("--check-content " + Quoted(dir.Path()));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string expected = "scenes/Main.json: /objects/2/children/0/name: expected a non-empty name";
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;

    // The game refuses to start on it too, with the same message.
    GameRun game = Spinblade("--headless --seconds 0.1 --content " + Quoted(dir.Path()));
    EXPECT_EQ(game.exitCode, 1) << game.output;
    EXPECT_NE(game.output.find(expected), std::string::npos) << game.output;
}

TEST(CheckContentCommandTest, TheGameRunsTheShippedMainSceneCleanly) {
    GameRun run = Spinblade("--headless --seconds 0.1 --content " + Quoted(ShippedContent().string()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
}

} // namespace
} // namespace sb::test
