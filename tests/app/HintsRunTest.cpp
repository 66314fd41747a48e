// The first-play hints in the shipped game, headless: each shows until its gesture has
// been made once, and a later process, reading preferences.json, shows it no more.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kTapToPlay = "0.5 press 0.5 0.3\n0.6 release\n";
constexpr const char* kHoldFromOne = "1.0 press 0.5 0.3\n"; // held from then on

class HintsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("spinblade-hints-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Hints of a run of `seconds` from a fresh process, on the test's one data folder.
    nlohmann::json Hints(const std::string& script, float seconds) {
        std::ofstream(dir / "input.txt") << script;
        fs::remove(dir / "report.json");
        const sb::test::GameRun run = sb::test::RunGame("--headless --seed 3 --seconds " + std::to_string(seconds) + " --input '" +
                                                            (dir / "input.txt").string() + "' --report '" +
                                                            (dir / "report.json").string() + "'",
                                                        (dir / "data").string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(dir / "report.json");
        const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
        return r.is_object() ? r["hints"] : nlohmann::json();
    }
    fs::path dir;
};

TEST_F(HintsRunTest, TheHoldHintShowsUntilTheFirstHoldAndNeverAgain) {
    EXPECT_EQ(Hints("", 1.0f)["hold"], false) << "not over the title";
    EXPECT_EQ(Hints(kTapToPlay, 1.2f)["hold"], true) << "the tap that plays is no hold";
    const std::string held = std::string(kTapToPlay) + kHoldFromOne;
    EXPECT_EQ(Hints(held, 1.3f)["hold"], true) << "a moment's press is not yet a hold";
    nlohmann::json h = Hints(held, 2.0f);
    EXPECT_EQ(h["hold"], false);
    EXPECT_EQ(h["holdDone"], true);
    h = Hints(kTapToPlay, 1.2f); // a later process
    EXPECT_EQ(h["hold"], false);
    EXPECT_EQ(h["holdDone"], true);
}

TEST_F(HintsRunTest, TheSwipeHintComesWithTheFirstNearObstacleAndGoesWithTheFirstSwipe) {
    const std::string held = std::string(kTapToPlay) + kHoldFromOne;
    EXPECT_EQ(Hints(held, 2.0f)["swipe"], false) << "no obstacle near yet";
    EXPECT_EQ(Hints(held, 4.5f)["swipe"], true);
    nlohmann::json h = Hints(held + "4.6 move 0.5 0.3\n4.7 move 0.5 0.6\n", 5.0f); // a swipe up, still holding
    EXPECT_EQ(h["swipe"], false);
    EXPECT_EQ(h["swipeDone"], true);
    h = Hints(held, 4.5f); // a later process, the same obstacle as near
    EXPECT_EQ(h["swipe"], false);
    EXPECT_EQ(h["swipeDone"], true);
}

} // namespace
