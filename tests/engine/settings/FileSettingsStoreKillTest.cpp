/*
 * Forks a writer process thirty times over one settings directory, kills it with SIGKILL after a
 * random delay and opens the directory afresh to see what survived. The writer reports through a
 * pipe once its store is open, so the delay starts only when it is ready to write. Each round
 * carries on from the state the last one left, so the counter may stand still but must not fall
 * back.
 */
#include "engine/settings/FileSettingsStore.h"
#include "helpers/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace sb {
namespace {

// The child never returns into the test framework: it writes until it is killed.
[[noreturn]] void WriteForever(const std::string& directory, int readyFd) {
    FileSettingsStore store(directory);
    int i = store.GetInt("Counter");
    if (write(readyFd, "r", 1) != 1) _exit(2);
    // Other catches up first, so every state on disk has Other == -Counter or -(Counter - 1),
    // including the one a killed writer left behind.
    for (;;) {
        // With Counter at 5 this writes Other -5, then Counter 6. A kill between the two leaves 5
        // and -5, a kill after both leaves 6 and -5, and the check accepts either.
        store.SetInt("Other", -i);
        ++i;
        store.SetInt("Counter", i);
    }
}

TEST(FileSettingsStoreKill, SigkillAtAnyMomentLeavesTheLastWrittenState) {
    test::TempDirectory dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 8000);

    int previous = 0;
    int roundsThatAdvanced = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            WriteForever(dir.Path(), ready[1]);
        }
        // With the parent's copy of the write end closed, a child that dies early makes the read
        // return 0 instead of blocking for good.
        close(ready[1]);
        char byte = 0;
        bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (started) usleep(static_cast<useconds_t>(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "writer died before starting";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself";

        test::LogCapture log;
        FileSettingsStore fresh(dir.Path());
        ASSERT_TRUE(log.errors.empty()) << log.errors.front();
        const int counter = fresh.GetInt("Counter");
        const int other = fresh.GetInt("Other");
        EXPECT_GE(counter, previous);
        EXPECT_TRUE(other == -counter || other == -(counter - 1)) << counter << " " << other;
        EXPECT_TRUE(test::FilesStartingWith(dir.Path(), "settings.json.corrupt-").empty());
        EXPECT_TRUE(test::FilesStartingWith(dir.Path(), "settings.json.tmp-").empty());
        if (counter > previous) ++roundsThatAdvanced;
        previous = counter;
    }
    // Rounds killed before their first write pass the checks above, so at least one has to show
    // progress.
    EXPECT_GT(roundsThatAdvanced, 0) << "the writer never got a value to disk";
}

} // namespace
} // namespace sb
