// The 3D scene's render scale, chosen between levels from the frames measured in them.
#include "engine/render/SceneScaleChooser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sb {
namespace {

// A level of n frames of ms each, then the choice at its end.
float Level(SceneScaleChooser& c, float ms, int n) {
    for (int i = 0; i < n; ++i) c.AddFrame(ms / 1000.0f);
    return c.Choose();
}

struct FirstLevel {
    const char* name;
    float ms;
    int frames;
    float scale; // chosen at its end, from full size
};
void PrintTo(const FirstLevel& c, std::ostream* os) { *os << c.name; }

class SceneScaleFirstLevelTest : public ::testing::TestWithParam<FirstLevel> {};

TEST_P(SceneScaleFirstLevelTest, ChoosesTheScaleForTheNextLevel) {
    SceneScaleChooser c;
    EXPECT_FLOAT_EQ(Level(c, GetParam().ms, GetParam().frames), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SceneScaleFirstLevelTest,
    ::testing::Values(FirstLevel{"TooFewFramesKeepFullSize", 30, 119, 1.0f}, FirstLevel{"WithinTheOverrunMarginStays", 17.3f, 200, 1.0f},
                      FirstLevel{"ASlightOverrunStepsOnce", 18, 200, 0.85f},
                      FirstLevel{"AHeavyOverrunJumpsToWhatWouldFit", 25, 200, 0.7f},
                      FirstLevel{"AnyOverrunStopsAtTheSmallest", 100, 200, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneScaleChooserTest, TheMedianDecidesSoSpikesAndLongGapsDoNot) {
    SceneScaleChooser c;
    for (int i = 0; i < 150; ++i) c.AddFrame(0.010f);
    for (int i = 0; i < 100; ++i) c.AddFrame(0.040f); // hitches: fewer than half
    for (int i = 0; i < 300; ++i) c.AddFrame(0.300f); // a load or the app in the background: not play
    EXPECT_FLOAT_EQ(c.Choose(), 1.0f);
    EXPECT_NEAR(c.LastMedian(), 0.010f, 1e-6f);
    EXPECT_EQ(c.LastFrames(), 250u);
}

TEST(SceneScaleChooserTest, StepsBackUpOnlyWithRoomToSpareAndForgetsEachLevel) {
    SceneScaleChooser c;
    ASSERT_FLOAT_EQ(Level(c, 25, 200), 0.7f);
    // At 0.85 a 14 ms frame would be 14 · (0.85 / 0.7)² ≈ 20.6 ms: over, so it stays.
    EXPECT_FLOAT_EQ(Level(c, 14, 200), 0.7f);
    // The frames of a level are not counted again in the next.
    EXPECT_FLOAT_EQ(Level(c, 8, 100), 0.7f);
    // 8 · (0.85 / 0.7)² ≈ 11.8 ms, inside 0.8 of the budget: one step up.
    EXPECT_FLOAT_EQ(Level(c, 8, 200), 0.85f);
}

TEST(SceneScaleChooserTest, ASmallerScaleThatIsNoFasterIsLeftAndNotTriedAgain) {
    // As on a software renderer, where stretching to the window costs what the pixels saved.
    SceneScaleChooser c;
    ASSERT_FLOAT_EQ(Level(c, 20, 200), 0.85f);
    EXPECT_FLOAT_EQ(Level(c, 21, 200), 1.0f);
    EXPECT_FLOAT_EQ(Level(c, 20, 200), 1.0f) << "0.85 measured slower than full size does";
    EXPECT_FLOAT_EQ(Level(c, 20, 200), 1.0f);
    // Full size getting slower than 0.85 was makes smaller scales worth trying again.
    EXPECT_FLOAT_EQ(Level(c, 24, 200), 0.7f);
}

} // namespace
} // namespace sb
