#pragma once
// Runs the built executable as a user would, with its settings store in a
// folder of the test's choosing (never the user's own).
#include <string>

namespace sb::test {

struct GameRun {
    int exitCode = -1; // -1 when it did not exit normally
    std::string output; // stdout and stderr
};

// args are shell words, quoted by the caller where needed.
GameRun RunGame(const std::string& args, const std::string& dataDir);

} // namespace sb::test
