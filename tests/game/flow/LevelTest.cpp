/*
 * Tests the stored level record: its defaults, how a completion moves the number and the bonus
 * flag, which keys go out together, and extreme numbers. The fixture installs an in-memory store
 * as the process-wide current one, and Level reads and writes through it. Tests can therefore
 * write keys directly and ask the Level, or call the Level and inspect the store. One test swaps
 * in a store that records commits, and the last also checks the remainder function that decides on
 * bonus levels.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/settings/MemorySettingsStore.h"
#include "game/flow/Level.h"

namespace sb {
namespace {

// The current store is shared by the whole process, so each test gets an empty one and TearDown
// removes it; otherwise keys left by one test would change the defaults seen by the next.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>()); }
    void TearDown() override { SettingsStore::SetCurrent(nullptr); }
    SettingsStore& store() { return SettingsStore::Current(); }

    using Play = std::pair<int, bool>; // (LevelNumber, BonusLevel) as stored
    // Returns count + 1 states, the starting one first. It clears the store on entry, so calls
    // within one test don't affect each other, and it leaves the final state stored for the caller
    // to read.
    std::vector<Play> Completions(int requirement, int count) {
        store().DeleteAll();
        Level level;
        level.bonusLevelRequirement = requirement;
        std::vector<Play> seen{{level.LevelNumber(), level.BonusLevel()}};
        for (int i = 0; i < count; ++i) {
            level.OnLevelComplete();
            seen.emplace_back(level.LevelNumber(), level.BonusLevel());
        }
        return seen;
    }
};

TEST_F(LevelTest, MissingKeysReadTheirDefaultsAndOnlyOneReadsTrue) {
    Level level;
    EXPECT_EQ(level.LevelNumber(), 1);
    EXPECT_FALSE(level.HasData());
    EXPECT_FALSE(level.BonusLevel());
    EXPECT_EQ(level.MaxObjectives(), 2);
    EXPECT_TRUE(store().Entries().empty()) << "reading must not write";

    // The flags are stored as ints and only exactly 1 reads as true, so 2 and -1 must read false
    // like 0.
    for (int stored : {0, 1, 2, -1}) {
        store().SetInt("HasData", stored);
        store().SetInt("BonusLevel", stored);
        EXPECT_EQ(level.HasData(), stored == 1) << stored;
        EXPECT_EQ(level.BonusLevel(), stored == 1) << stored;
    }
    // Nothing is cached: a change behind the record's back shows at once.
    store().SetInt("LevelNumber", 17);
    store().SetInt("MaxObjectives", 4);
    EXPECT_EQ(level.LevelNumber(), 17);
    EXPECT_EQ(level.MaxObjectives(), 4);
    level.SetBonusLevel(true);
    EXPECT_EQ(store().GetInt("BonusLevel"), 1);
}

// A store that records each commit as the keys it carried, as a store on disk writes them.
class CommitRecorder final : public SettingsStore {
public:
    // The list belongs to the test body and is gone by the time TearDown drops the store, so
    // nothing may be written through this recorder after the body ends.
    explicit CommitRecorder(std::vector<std::vector<std::string>>& commits) : commits(commits) {}
    int GetInt(std::string_view key, int defaultValue) const override { return inner.GetInt(key, defaultValue); }
    // A single write goes through SetInts and counts as a commit of one key. Keys written one by
    // one would thus show up as several commits and fail the comparison.
    void SetInt(std::string_view key, int value) override { SetInts({{key, value}}); }
    void SetInts(std::initializer_list<Entry> entries) override {
        commits.emplace_back();
        for (const Entry& e : entries) {
            commits.back().emplace_back(e.first);
            inner.SetInt(e.first, e.second);
        }
    }
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    void DeleteKey(std::string_view key) override { inner.DeleteKey(key); }
    void DeleteAll() override { inner.DeleteAll(); }
    std::vector<std::pair<std::string, int>> Entries() const override { return inner.Entries(); }

private:
    std::vector<std::vector<std::string>>& commits;
    MemorySettingsStore inner;
};

TEST_F(LevelTest, EachStateThatSpansKeysIsCommittedInOneWrite) {
    using Commits = std::vector<std::vector<std::string>>;
    Commits commits;
    SettingsStore::SetCurrent(std::make_unique<CommitRecorder>(commits));
    Level level;
    level.bonusLevelRequirement = 2;

    // Only the count and HasData belong to new level data; the level number and the bonus flag
    // must stay out of this commit.
    level.GetNewLevelData();
    EXPECT_EQ(commits, (Commits{{"HasData", "MaxObjectives"}}));
    commits.clear();
    level.OnLevelComplete(); // 1 -> 2, a bonus level
    EXPECT_EQ(commits, (Commits{{"HasData", "LevelNumber", "BonusLevel"}}));
    EXPECT_EQ(level.LevelNumber(), 2);
    EXPECT_TRUE(level.BonusLevel());
    commits.clear();
    level.OnLevelComplete(); // the bonus level keeps its number
    // LevelNumber is absent because completing a bonus level leaves it unchanged; only the two
    // flags are written.
    EXPECT_EQ(commits, (Commits{{"HasData", "BonusLevel"}}));
    EXPECT_EQ(level.LevelNumber(), 2);
    EXPECT_FALSE(level.BonusLevel());
}

TEST_F(LevelTest, NewLevelDataDrawsEveryCountFromOneToFourAndNothingElse) {
    Level level;
    std::set<int> counts;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        Random::InitState(seed);
        // Clearing the store removes the HasData of the previous round, so the checks below prove
        // that this round's call set it.
        store().DeleteAll();
        level.GetNewLevelData();
        EXPECT_TRUE(level.HasData());
        EXPECT_EQ(store().GetInt("HasData"), 1);
        counts.insert(level.MaxObjectives());
    }
    // Comparing whole sets checks both sides: no draw fell outside 1 to 4, and each of the four
    // came up within 200 seeds.
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(LevelTest, CompletionsPlaceBonusLevelsBeforeMultiplesOfTheRequirement) {
    // With requirement 5, completing level 4 gives 5, and 5 % 5 is 0, so a bonus round numbered 5
    // comes first. Completing that clears the flag and keeps the number, so 5 is then played as a
    // normal level before 6.
    const std::vector<Play> r5{{1, false}, {2, false}, {3, false}, {4, false},  {5, true},   {5, false},  {6, false},
                               {7, false}, {8, false}, {9, false}, {10, true}, {10, false}, {11, false}};
    EXPECT_EQ(Completions(5, 12), r5);
    // With requirement 1 every newly reached number gets a bonus round; level 1 has none because
    // it is the start and was not reached by a completion.
    const std::vector<Play> r1{{1, false}, {2, true}, {2, false}, {3, true}, {3, false}};
    EXPECT_EQ(Completions(1, 4), r1);
}

TEST_F(LevelTest, RequirementZeroMakesNoBonusLevelWithoutDividing) {
    for (const Play& p : Completions(0, 12)) EXPECT_FALSE(p.second) << p.first;
    // Twelve completions from level 1 with no bonus rounds between them end at 13. A fresh Level
    // sees this because the values live in the store.
    EXPECT_EQ(Level().LevelNumber(), 13);
    // Even a stored number that lands on 0 (the remainder would be 0 there).
    store().SetInt("LevelNumber", -1);
    Level level;
    level.OnLevelComplete();
    EXPECT_EQ(level.LevelNumber(), 0);
    EXPECT_FALSE(level.BonusLevel());
}

TEST_F(LevelTest, CompletionClearsHasDataAndSurvivesExtremeStoredValues) {
    Level level;
    level.bonusLevelRequirement = -1; // every level a multiple
    level.GetNewLevelData();
    // A bonus level keeps its number, so INT_MIN meets divisor -1: no overflow trap.
    store().SetInt("LevelNumber", INT_MIN);
    store().SetInt("BonusLevel", 1);
    level.OnLevelComplete();
    EXPECT_FALSE(level.HasData());
    EXPECT_EQ(level.LevelNumber(), INT_MIN);
    EXPECT_FALSE(level.BonusLevel());
    // At INT_MAX the number stays where it is, since adding one would overflow a signed int.
    store().SetInt("LevelNumber", INT_MAX);
    store().SetInt("BonusLevel", 0);
    level.OnLevelComplete();
    EXPECT_EQ(level.LevelNumber(), INT_MAX);

    // INT_MIN % -1 is undefined in C++ because the quotient doesn't fit an int, so the function
    // has to answer 0 without dividing. For divisor 0 it returns the number itself, here 7.
    EXPECT_EQ(BonusRemainder(INT_MIN, -1), 0);
    EXPECT_EQ(BonusRemainder(7, 0), 7);
    EXPECT_EQ(BonusRemainder(10, 5), 0);
    EXPECT_EQ(BonusRemainder(11, 5), 1);
}

} // namespace
} // namespace sb
