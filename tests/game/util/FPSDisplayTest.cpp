/*
 * Checks the frame time text on its own, then a display component running in the engine. The first
 * part formats given times directly. The second steps frames at half speed and reads back the
 * label drawn, covering smoothing, text, style and placement.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/ui/ImmediateGui.h"
#include "game/util/FPSDisplay.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

std::string Format(float deltaTime) {
    char buffer[64];
    // FormatText's result serves as the string's length, so the comparison covers exactly the
    // characters it reports.
    return std::string(buffer, FPSDisplay::FormatText(deltaTime, buffer, sizeof buffer));
}

TEST(FPSDisplayText, ShowsMillisecondsWithOneDecimalAndWholeFramesPerSecond) {
    EXPECT_EQ(Format(0.02f), "20.0 ms (50 fps)");
    EXPECT_EQ(Format(1.0f / 60), "16.7 ms (60 fps)");
    EXPECT_EQ(Format(0.0333f), "33.3 ms (30 fps)");
    EXPECT_EQ(Format(0.25f), "250.0 ms (4 fps)");
    EXPECT_EQ(Format(0.08f), "80.0 ms (13 fps)") << "12.5 rounds away from zero";
    EXPECT_EQ(Format(0.0f), "0.0 ms (-- fps)") << "no rate for a zero frame time";
}

class FPSDisplayTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The screen size is static state outside the engine object, so it is saved here and put
        // back in TearDown.
        saved = ImmediateGui::ScreenSize();
    }
    void TearDown() override {
        ImmediateGui::SetScreenSize(saved);
        EngineFixture::TearDown();
    }
    Vec2 saved;
};

TEST_F(FPSDisplayTest, DrawsTheSmoothedScaledFrameTimeAcrossTheTopOfTheScreen) {
    ImmediateGui::SetScreenSize(Vec2(1920, 1080));
    auto* fps = Make("FPS")->AddComponent<FPSDisplay>();
    Time::timeScale = 0.5f;
    Step(1, 0.04f);
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.002f) << "a tenth of the way to the scaled 0.02 s";
    // The gap to 0.02 shrinks by a tenth each frame; after 300 more it is 0.018 × 0.9³⁰⁰, far
    // below the tolerance.
    Step(300, 0.04f);
    EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-6f);

    // One label after 301 frames shows that labels do not pile up from frame to frame.
    ASSERT_EQ(ImmediateGui::LabelCount(), 1u);
    const ImmediateGui::Label& label = ImmediateGui::LabelAt(0);
    EXPECT_EQ(label.text, "20.0 ms (50 fps)");
    EXPECT_EQ(label.style.fontSize, 43) << "2160 / 50, rounded down";
    EXPECT_EQ(label.style.alignment, LabelStyle::Align::UpperLeft);
    EXPECT_EQ(label.style.color, (Rgba{0, 0, 0.5f, 1}));
    EXPECT_EQ(label.rect.x, 0);
    EXPECT_EQ(label.rect.y, 0);
    EXPECT_EQ(label.rect.width, 1920);
    EXPECT_EQ(label.rect.height, 43);
}

} // namespace
} // namespace sb::test
