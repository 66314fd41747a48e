// Later levels: nearer spawn points, more of each obstacle kind, faster motions,
// always worked out from the catalogue's authored values.
#include "game/generation/LevelDifficulty.h"

#include <gtest/gtest.h>

#include "game/generation/GeneratedObject.h"
#include "support/EngineFixture.h"

namespace sb {
namespace {

// Sets up a generator with one obstacle record and a LevelDifficulty whose curves have keys at
// levels 1 and 21, then calls Apply for a level and reads back what it wrote. Apply writes into
// the generator's minimumSpawnClearance and into the records its Obstacles list points at, so the
// tests read the same slider they authored. The authored values and the curves have to be in place
// before the first Apply.
class LevelDifficultyTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        slider.spawnBias = 500;
        slider.tweeningVariables.duration = 2;
        slider.tweeningVariables.rotationSpeed = 100;
        GameObject* go = Make("Level Generator");
        generator = go->AddComponent<LevelGenerator>();
        generator->Obstacles.emplace_back(&slider);
        generator->minimumSpawnClearance = 22;
        difficulty = go->AddComponent<LevelDifficulty>();
        difficulty->generator = generator;
        // This curve gives the distance itself, while the next two give factors: at level 21 the
        // clearance becomes 10, but the bias is multiplied by 3.
        difficulty->spawnClearance = Curve({{1, 20}, {21, 10}});
        difficulty->spawnBias = Curve({{1, 1}, {21, 3}});
        difficulty->motionSpeed = Curve({{1, 1}, {21, 2}});
    }
    GeneratedObject slider;
    LevelGenerator* generator = nullptr;
    LevelDifficulty* difficulty = nullptr;
};

TEST_F(LevelDifficultyTest, LaterLevelsGetNearerSpacingMoreObstaclesAndFasterMotions) {
    difficulty->Apply(1);
    EXPECT_FLOAT_EQ(generator->minimumSpawnClearance, 20);
    EXPECT_FLOAT_EQ(slider.spawnBias, 500);
    EXPECT_FLOAT_EQ(slider.tweeningVariables.duration, 2);
    difficulty->Apply(21);
    EXPECT_FLOAT_EQ(generator->minimumSpawnClearance, 10);
    EXPECT_FLOAT_EQ(slider.spawnBias, 1000) << "three times 500, held at the most an attempt can ask";
    EXPECT_FLOAT_EQ(slider.tweeningVariables.duration, 1) << "twice as fast: half as long";
    EXPECT_FLOAT_EQ(slider.tweeningVariables.rotationSpeed, 200);
    difficulty->Apply(1);
    EXPECT_FLOAT_EQ(slider.spawnBias, 500) << "from the authored value again, not from the last level's";
    EXPECT_FLOAT_EQ(slider.tweeningVariables.duration, 2);
}

TEST_F(LevelDifficultyTest, ACurveWithoutKeysLeavesItsValueAlone) {
    difficulty->spawnClearance = Curve();
    difficulty->motionSpeed = Curve();
    // The clearance stays at the 22 from SetUp, not the 20 that the replaced curve gave at level
    // 1.
    difficulty->Apply(21);
    EXPECT_FLOAT_EQ(generator->minimumSpawnClearance, 22);
    EXPECT_FLOAT_EQ(slider.tweeningVariables.duration, 2);
}

TEST_F(LevelDifficultyTest, ARecordMadeWhereAFreedOneStoodIsReadAsAuthored) {
    // The freed record left 250 authored and 750 written; the new one in its place is
    // authored with 750, which a table keyed by address would take for the old one's level.
    alignas(GeneratedObject) unsigned char storage[sizeof(GeneratedObject)];
    auto* old = new (storage) GeneratedObject;
    old->spawnBias = 250;
    generator->Obstacles = {old};
    difficulty->Apply(21);
    ASSERT_FLOAT_EQ(old->spawnBias, 750);
    old->~GeneratedObject();
    // Placement new in the same storage gives the second record the first one's address. The
    // storage is not from the heap, so the destructors are called by hand.
    auto* fresh = new (storage) GeneratedObject;
    fresh->spawnBias = 750;
    generator->Obstacles = {fresh};
    difficulty->Apply(21);
    EXPECT_FLOAT_EQ(fresh->spawnBias, 1000) << "three times its own 750, held at 1000";
    fresh->~GeneratedObject();
}

} // namespace
} // namespace sb
