// The screen flash: frame-by-frame opacities, the black-out callback, touch
// catching, cancelling, time scale; and the shared instance.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/ui/Fader.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Steps a Fader over an Image with frames of a fixed length, so each opacity can be worked out by
// hand. A flash darkens, calls back once it is black, clears, and ends one frame after it is
// clear. Flash does its first darkening step before it returns, using the length of the current
// frame, so tests step one frame beforehand to set that length.
class FaderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* g = Make("Flash");
        overlay = g->AddComponent<Image>();
        overlay->color = Rgba{0, 0, 0, 0};
        overlay->raycastTarget = false;
        fader = g->AddComponent<Fader>();
        fader->overlayImage = overlay;
    }
    float Opacity() const { return overlay->color.a; }

    Image* overlay = nullptr;
    Fader* fader = nullptr;
    int blackOuts = 0;
};

TEST_F(FaderTest, AFlashDarkensThenCallsBackThenClearsFasterThanLinear) {
    Step(1, 0.25f);
    fader->Flash(0.5f, 1.25f, false, false, [this] { ++blackOuts; });
    // The frame just stepped was 0.25 s of a 0.5 s darkening, so half of it is done at once.
    EXPECT_FLOAT_EQ(Opacity(), 0.5f);
    EXPECT_TRUE(overlay->raycastTarget); // a flash catches touches whatever interactable said
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(Opacity(), 1.0f);
    EXPECT_EQ(blackOuts, 0);
    Step(1, 0.25f);
    EXPECT_EQ(blackOuts, 1);
    EXPECT_FLOAT_EQ(Opacity(), 0.8f); // t = 0.2 of the way from 1
    Step(1, 0.25f);
    // Each clearing step blends from the opacity the last one left, not from 1: 0.8 * 0.6 = 0.48,
    // where a straight line would be at 0.6.
    EXPECT_FLOAT_EQ(Opacity(), 0.8f * 0.6f); // t = 0.4 from the colour before
    // Three more frames take t through 0.6 and 0.8 to 1.
    Step(3, 0.25f);
    EXPECT_FLOAT_EQ(Opacity(), 0.0f); // t reached 1
    EXPECT_TRUE(fader->IsFlashing());
    Step(1, 0.25f);
    EXPECT_FALSE(fader->IsFlashing());
    EXPECT_FALSE(overlay->raycastTarget);
    EXPECT_EQ(blackOuts, 1);
}

TEST_F(FaderTest, ZeroTimesSkipTheirPhase) {
    fader->Flash(0, 1, false, true, [this] { ++blackOuts; });
    // With no darkening time the callback has already run when Flash returns, and the flash is
    // over despite its clearing time of 1.
    EXPECT_EQ(blackOuts, 1); // before any darkening
    EXPECT_FALSE(fader->IsFlashing());
    EXPECT_FALSE(overlay->raycastTarget);

    Step(1, 0.25f);
    fader->Flash(0.25f, 0, false, true, [this] { ++blackOuts; });
    // One 0.25 s frame covers the whole 0.25 s darkening, so it is black at once, but the callback
    // waits for the next frame.
    EXPECT_FLOAT_EQ(Opacity(), 1.0f);
    Step(1, 0.25f);
    EXPECT_EQ(blackOuts, 2);
    EXPECT_FLOAT_EQ(Opacity(), 0.0f);
    EXPECT_TRUE(fader->IsFlashing());
    Step(1, 0.25f);
    EXPECT_FALSE(fader->IsFlashing());
}

TEST_F(FaderTest, ASecondFlashCancelsTheFirstCallbackAndDarkensFromWhereItStands) {
    Step(1, 0.1f);
    int first = 0, second = 0;
    fader->Flash(1, 1, false, true, [&] { ++first; });
    EXPECT_NEAR(Opacity(), 0.1f, 1e-6f);
    fader->Flash(0.2f, 1, false, true, [&] { ++second; });
    // Half of the new 0.2 s darkening, taken over the 0.9 still left above 0.1, gives 0.55.
    EXPECT_NEAR(Opacity(), 0.1f + 0.9f * 0.5f, 1e-6f);
    // Three seconds, longer than either flash, so a first callback still pending would have run by
    // now.
    Step(30, 0.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(FaderTest, OnlyARealTimeFlashRunsWhileTimeStands) {
    Time::timeScale = 0;
    Step(1, 0.25f);
    fader->Flash(0.5f, 0.5f, false, true, [this] { ++blackOuts; });
    Step(10, 0.25f);
    EXPECT_EQ(blackOuts, 0);
    EXPECT_FLOAT_EQ(Opacity(), 0.0f);
    // The stuck flash is replaced, so the count of 1 below belongs to this one alone.
    fader->Flash(0.5f, 0.5f, true, true, [this] { ++blackOuts; });
    Step(2, 0.25f);
    EXPECT_EQ(blackOuts, 1);
}

TEST_F(FaderTest, TheInstanceIsTheActiveFaderOfTheSceneOrNone) {
    EXPECT_EQ(Fader::Instance(), fader);
    fader->gameObject().SetActive(false);
    EXPECT_EQ(Fader::Instance(), fader); // cached while it lives
    Destroy(&fader->gameObject());
    // The step lets the destruction take effect; after it, the cached pointer must no longer be
    // handed out.
    Step();
    EXPECT_EQ(Fader::Instance(), nullptr);
}

} // namespace
} // namespace sb::test
