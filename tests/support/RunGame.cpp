/*
 * Runs the game through a shell and captures its output and exit code.
 */
#include "support/RunGame.h"

#include <sys/wait.h>

#include <cstdio>

namespace sb::test {

GameRun RunGame(const std::string& args, const std::string& dataDir) {
    const std::string command = "SPINBLADE_DATA_DIR='" + dataDir + "' '" SPINBLADE_BINARY "' " + args + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) run.output.append(buf, n);
    // The output has been read to its end by now, so the child cannot block on a full pipe.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace sb::test
