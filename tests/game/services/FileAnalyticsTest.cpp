// The analytics file: one JSON line per event; every finished line survives a
// kill -9 of the writer; a torn tail is cut when the file is next opened.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "game/services/Analytics.h"
#include "game/services/FileAnalytics.h"
#include "game/services/MemoryAnalytics.h"
#include "game/util/ReportSections.h"

namespace sb::test {
namespace {

class FileAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ::testing::TempDir() + "analytics-XXXXXX";
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        path = dir + "/" + FileAnalytics::kFileName;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Contents() const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every line parsed, as a line-by-line reader takes them; fails the test on a line
    // that is not one JSON object (a blank one included) or a file that does not end
    // with a newline.
    std::vector<nlohmann::json> Lines() const {
        std::string all = Contents();
        EXPECT_TRUE(all.empty() || all.back() == '\n') << "torn last line";
        std::vector<nlohmann::json> out;
        std::stringstream s(all);
        size_t number = 0;
        for (std::string line; std::getline(s, line);) {
            ++number;
            auto j = nlohmann::json::parse(line, nullptr, false);
            EXPECT_TRUE(j.is_object()) << "line " << number << ": \"" << line << "\"";
            out.push_back(j);
        }
        return out;
    }
    std::string dir, path;
};

TEST_F(FileAnalyticsTest, WritesOneLinePerEventWithStatusNameScoreAndTime) {
    {
        FileAnalytics a(path);
        a.Initialize();
        a.NewProgressionEvent(GAProgressionStatus::Complete, "game", 260);
        a.NewProgressionEvent(GAProgressionStatus::Start, "game");
    }
    FileAnalytics again(path); // appends, keeps what is there
    again.NewProgressionEvent(GAProgressionStatus::Start, "say \"hi\"\n");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["status"], "complete");
    EXPECT_EQ(lines[0]["name"], "game");
    EXPECT_EQ(lines[0]["score"], 260);
    EXPECT_FALSE(lines[1].contains("score"));
    EXPECT_EQ(lines[1]["status"], "start");
    EXPECT_EQ(lines[2]["name"], "say \"hi\"\n");
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(), 24u) << lines[0]["time"]; // 2026-01-02T03:04:05.678Z
}

TEST_F(FileAnalyticsTest, ANameThatIsNotUtf8IsWrittenWithReplacementCharactersNotThrown) {
    FileAnalytics a(path);
    a.NewProgressionEvent(GAProgressionStatus::Start, "ga\xffme");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "ga\xef\xbf\xbdme");
}

TEST_F(FileAnalyticsTest, ATornTailIsCutWhenTheFileIsNextOpened) {
    std::ofstream(path) << "{\"status\":\"start\",\"name\":\"game\"}\n{\"status\":\"comp";
    FileAnalytics a(path);
    a.Initialize();
    a.NewProgressionEvent(GAProgressionStatus::Start, "game");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["status"], "start");
}

// The line before a boundary is padded inside itself: no blank line comes between.
TEST_F(FileAnalyticsTest, NoLineStraddlesABlockBoundaryAndEveryLineIsAnEvent) {
    FileAnalytics a(path);
    a.Initialize();
    for (int i = 0; i < 300; ++i) a.NewProgressionEvent(GAProgressionStatus::Complete, i % 7 ? "game" : "a longer name", i);
    const std::string all = Contents();
    ASSERT_GT(all.size(), 3u * FileAnalytics::kBlock);
    for (size_t b = FileAnalytics::kBlock; b < all.size(); b += FileAnalytics::kBlock) {
        EXPECT_EQ(all[b - 1], '\n') << "at " << b;
        EXPECT_EQ(all[b - 2], ' ') << "padded before the boundary at " << b;
    }
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(lines[i]["score"], i);
}

// A write that stops part-way (here at the file size limit, as at a full disk) leaves
// no piece of a line behind, and later events go on once it clears.
TEST_F(FileAnalyticsTest, AWriteThatFailsPartWayLeavesOnlyWholeLines) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit small = limit;
        small.rlim_cur = 120; // one line of some 80 bytes fits, the second is cut
        setrlimit(RLIMIT_FSIZE, &small);
        FileAnalytics a(path);
        a.Initialize();
        a.NewProgressionEvent(GAProgressionStatus::Complete, "game", 1);
        a.NewProgressionEvent(GAProgressionStatus::Complete, "game", 2);
        a.NewProgressionEvent(GAProgressionStatus::Complete, "game", 3);
        setrlimit(RLIMIT_FSIZE, &limit);
        a.NewProgressionEvent(GAProgressionStatus::Complete, "game", 4);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["score"], 1);
    EXPECT_EQ(lines[1]["score"], 4);
}

TEST_F(FileAnalyticsTest, EveryFinishedLineSurvivesAKillOfTheWriter) {
    for (int round = 0; round < 8; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileAnalytics a(path);
            a.Initialize();
            for (int i = 0;; ++i) {
                a.NewProgressionEvent(i % 2 ? GAProgressionStatus::Start : GAProgressionStatus::Complete, "game", i);
                if (i == 0 && write(ready[1], "x", 1) != 1) _exit(1);
            }
        }
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(ready[1]);
        usleep(static_cast<useconds_t>(500 + 700 * round)); // the kill lands somewhere in the stream
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Checked as the kill left it, before any reopening could mend it.
        EXPECT_GT(Lines().size(), 0u) << "round " << round;
    }
}

TEST_F(FileAnalyticsTest, AFileThatCannotBeOpenedIsLoggedOnceAndTheGameGoesOn) {
    std::ofstream(dir + "/blocker") << "a file, not a folder";
    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Error) errors.emplace_back(line);
    });
    FileAnalytics a(dir + "/blocker/analytics.jsonl");
    a.Initialize();
    a.NewProgressionEvent(GAProgressionStatus::Start, "game");
    a.NewProgressionEvent(GAProgressionStatus::Complete, "game", 3);
    Log::SetSink(std::move(previous));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("blocker/analytics.jsonl"), std::string::npos) << errors[0];
}

TEST_F(FileAnalyticsTest, AFifoInPlaceOfTheFileIsRefusedWithoutBlocking) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Error) errors.emplace_back(line);
    });
    FileAnalytics a(path);
    a.Initialize();
    a.NewProgressionEvent(GAProgressionStatus::Start, "game");
    Log::SetSink(std::move(previous));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("is not a regular file"), std::string::npos) << errors[0];
}

TEST(AnalyticsReportTest, AVeryLongSessionListsItsFirstThousandEventsAndCountsTheRest) {
    Analytics::Install(std::make_unique<MemoryAnalytics>());
    for (int i = 0; i < 1500; ++i) Analytics::NewProgressionEvent(GAProgressionStatus::Start, "game");
    nlohmann::json report;
    Engine engine;
    Analytics::WriteReport(engine.world, [&](const std::string& key, nlohmann::json v) { report[key] = std::move(v); });
    Analytics::Install(nullptr);
    EXPECT_EQ(report["analytics"].size(), 1000u);
    EXPECT_EQ(report["analyticsUnlisted"], 500);
}

} // namespace
} // namespace sb::test
