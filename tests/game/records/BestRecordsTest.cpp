// The title's line of records, written over whatever the title's text held before.
#include "game/records/BestRecords.h"

#include <memory>
#include <string>

#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Checks the line that BestRecords writes into the title's Text from the stored best score and
// level. Each case gives the two records and the exact line expected. The test installs fresh
// Preferences, creates the component, runs one frame and compares the whole text, so leftovers of
// the old text would fail it.
struct TitleCase {
    const char* name;
    int32_t score, level;
    const char* line;
    friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
};

class BestRecordsTitle : public EngineFixture, public ::testing::WithParamInterface<TitleCase> {
protected:
    void TearDown() override {
        // The current Preferences are reached statically, so they are cleared to keep one case's
        // records out of the next.
        Preferences::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
};

TEST_P(BestRecordsTitle, TheTitleShowsTheRecordsAndNothingOfItsLastText) {
    const TitleCase& c = GetParam();
    auto preferences = std::make_unique<Preferences>();
    // A zero leaves the key unset, so "None" covers absent records, not stored zeros.
    if (c.score) preferences->Set(BestRecords::kBestScore, c.score);
    if (c.level) preferences->Set(BestRecords::kBestLevel, c.level);
    Preferences::SetCurrent(std::move(preferences));
    Text* title = Make("title")->AddComponent<Text>();
    title->text = "a placeholder longer than any line of records the title shows";
    Make("records")->AddComponent<BestRecords>()->titleBest = title;
    Step(1);
    EXPECT_EQ(title->text, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Records, BestRecordsTitle,
    ::testing::Values(TitleCase{"None", 0, 0, ""}, TitleCase{"ScoreOnly", 260, 0, "Best: 260"},
                      TitleCase{"ScoreAndLevel", 260, 4, "Best: 260  Level 4"},
                      TitleCase{"LargestValues", 2147483647, 2147483647, "Best: 2147483647  Level 2147483647"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sb::test
