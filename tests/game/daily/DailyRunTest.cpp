// The daily run: the UTC day decides the seed, and the best of the day is a record of that day only.
#include "game/daily/DailyRun.h"

#include <gtest/gtest.h>

#include "engine/settings/MemorySettingsStore.h"
#include "engine/settings/SettingsStore.h"
#include "support/CaseName.h"

namespace sb::test {
namespace {

struct DayCase {
    const char* name;
    int64_t unixSeconds;
    const char* date;
    uint64_t seed;
};

void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class DailySeedTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(DailySeedTest, TheUtcDayOfTheMomentGivesTheDateAndTheSeed) {
    const DayCase& c = GetParam();
    const DailyDate date = DailyDateAt(c.unixSeconds);
    EXPECT_EQ(DailyDateText(date), c.date);
    EXPECT_EQ(DailySeed(date), c.seed);
}

// Moments are given in UTC seconds; where a case names a local time, the day it
// shows on that clock differs from the UTC day, which is the one that counts.
INSTANTIATE_TEST_SUITE_P(Moments, DailySeedTest,
                         ::testing::Values(DayCase{"the epoch", 0, "1970-01-01", 19700101},
                                           DayCase{"a second before the epoch", -1, "1969-12-31", 19691231},
                                           DayCase{"a leap day", 951782400, "2000-02-29", 20000229},
                                           DayCase{"the last second of a day", 1798329599, "2026-12-26", 20261226},
                                           DayCase{"the first second of the next", 1798329600, "2026-12-27", 20261227},
                                           DayCase{"new year's eve's last second", 1735689599, "2024-12-31", 20241231},
                                           DayCase{"a century year that is not leap", 4107542400, "2100-03-01", 21000301},
                                           DayCase{"20 30 on the 26th in New York", 1798335000, "2026-12-27", 20261227},
                                           DayCase{"10 30 on the 27th in Kiritimati", 1798317000, "2026-12-26", 20261226}),
                         [](const testing::TestParamInfo<DayCase>& info) { return CaseName(info.param.name); });

TEST(DailyRunTest, EveryDayOfFourHundredYearsFollowsTheOneBefore) {
    // One Gregorian cycle, day by day: the date moves on by exactly one calendar day.
    DailyDate before = DailyDateAt(-86400);
    for (int64_t day = 0; day < 146097; ++day) {
        const DailyDate d = DailyDateAt(day * 86400 + 43200);
        const bool nextDay = d.year == before.year && d.month == before.month && d.day == before.day + 1;
        const bool nextMonth = d.year == before.year && d.month == before.month + 1 && d.day == 1;
        const bool nextYear = d.year == before.year + 1 && d.month == 1 && d.day == 1 && before.month == 12 && before.day == 31;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << DailyDateText(before) << " then " << DailyDateText(d);
        before = d;
    }
}

TEST(DailyRunTest, TheScoreCountsObjectivesOfTheRunsLevelsOnly) {
    EXPECT_EQ(DailyScore(DailyRules::kFirstLevel, 0), 0);
    EXPECT_EQ(DailyScore(DailyRules::kFirstLevel, 2), 200);
    EXPECT_EQ(DailyScore(DailyRules::kFirstLevel + 1, 1), 400);
    // The whole run, and whatever a level past it or a stray count would add.
    const int whole = DailyRules::kLevels * DailyRules::kObjectives * DailyRules::kPointsPerObjective;
    EXPECT_EQ(DailyScore(DailyRules::kFirstLevel + DailyRules::kLevels, 2), whole);
    EXPECT_EQ(DailyScore(DailyRules::kFirstLevel + 50, 0), whole);
    EXPECT_EQ(DailyScore(DailyRules::kFirstLevel, 99), DailyRules::kObjectives * DailyRules::kPointsPerObjective);
    EXPECT_EQ(DailyScore(1, -5), 0);
}

TEST(DailyRunTest, TheBestOfTheDayIsKeptAndANewDayStartsAfresh) {
    auto store = std::make_unique<MemorySettingsStore>();
    SettingsStore* levelData = store.get();
    SettingsStore::SetCurrent(std::move(store));
    Preferences p;
    const DailyDate day{2026, 12, 26}, next{2026, 12, 27};
    EXPECT_EQ(DailyBest(p, day), 0);
    EXPECT_EQ(RecordDailyScore(p, day, 300), 300);
    EXPECT_EQ(RecordDailyScore(p, day, 200), 300) << "a worse run the same day keeps the best";
    EXPECT_EQ(RecordDailyScore(p, day, 500), 500);
    EXPECT_EQ(DailyBest(p, next), 0) << "yesterday's best is no record of today";
    EXPECT_EQ(RecordDailyScore(p, next, 100), 100) << "a new day starts from its first run";
    EXPECT_EQ(DailyBest(p, day), 0);
    EXPECT_EQ(p.Get(kDailyDateKey), "2026-12-27");
    // The record lives in preferences alone: the level data is untouched.
    EXPECT_TRUE(levelData->Entries().empty());
    SettingsStore::SetCurrent(nullptr);
}

} // namespace
} // namespace sb::test
