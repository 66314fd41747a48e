/*
 * Checks the linear fog arithmetic, and how a scene component hands its authored values to the
 * static RenderSettings. Those statics outlive a test, so the first test resets them as its last
 * step and the fixture does so in its teardown.
 */
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

#include "engine/render/SceneRenderSettings.h"
#include "support/EngineFixture.h"

namespace sb {
namespace {

struct FogCase {
    bool on;
    float start, end, distance, expected;
};

TEST(RenderSettings, LinearFogReachesItsColourAtTheEndDistance) {
    // A factor of 1 means no fog and 0 full fog colour: from 10 to 50, distance 30 gives (50 - 30)
    // / (50 - 10) = 0.5. With start at or past end there is no ramp, only a step at end.
    const FogCase cases[] = {
        {true, 10, 50, 10, 1},   {true, 10, 50, 0, 1},   {true, 10, 50, 30, 0.5f}, {true, 10, 50, 50, 0},
        {true, 10, 50, 500, 0},  {false, 10, 50, 500, 1}, {true, 20, 20, 19.9f, 1}, {true, 20, 20, 20, 0},
        {true, 30, 20, 25, 0},   {true, 30, 20, 19, 1},   {true, 0, 400, 399, 1.0f / 400},
    };
    for (const FogCase& c : cases) {
        RenderSettings::fog = c.on;
        RenderSettings::fogStartDistance = c.start;
        RenderSettings::fogEndDistance = c.end;
        EXPECT_NEAR(RenderSettings::FogFactor(c.distance), c.expected, 1e-6f) << c.start << ".." << c.end << " at " << c.distance;
    }
    RenderSettings::Reset();
}

class SceneRenderSettingsTest : public test::EngineFixture {
protected:
    void TearDown() override {
        RenderSettings::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(SceneRenderSettingsTest, TheSceneComponentSetsTheFogWhenEnabled) {
    auto* s = Make("Settings")->AddComponent<SceneRenderSettings>();
    EXPECT_TRUE(RenderSettings::fog);
    s->fogEndDistance = 75;
    EXPECT_NE(RenderSettings::fogEndDistance, 75) << "authored values apply at enable, then the game drives the field";
    s->SetEnabled(false);
    s->SetEnabled(true);
    EXPECT_EQ(RenderSettings::fogEndDistance, 75);
}

} // namespace
} // namespace sb
