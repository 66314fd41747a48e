/*
 * Tests that a victory call raises the triggered channel at once and the completed channel after
 * animationTime. The fixture wires both channels to probes, and the tests step the engine by fixed
 * amounts and count what the probes received.
 */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "engine/core/Time.h"
#include "game/flow/VictoryAnimationController.h"

namespace sb::test {
namespace {

class VictoryAnimationControllerTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        victory = Make("Victory")->AddComponent<VictoryAnimationController>();
        victory->animationTime = 0.5f;
        WireChannels(*victory, {"animationTriggeredEvent", "animationCompletedEvent"});
    }
    VictoryAnimationController* victory = nullptr;
};

TEST_F(VictoryAnimationControllerTest, EachCallBracketsItsOwnWaitOnRealTime) {
    // With the time scale at 0, scaled time stands still, so the wait can only end if it runs on
    // real time.
    Time::timeScale = 0;
    victory->PreLevelCompleted(EventPayload::Empty());
    victory->PreLevelCompleted(EventPayload{3});
    EXPECT_EQ(Probe("animationTriggeredEvent").received.size(), 2u);
    EXPECT_TRUE(Probe("animationCompletedEvent").received.empty());
    // Three steps of 0.125 make 0.375, short of the 0.5 wait; the fourth reaches it and both waits
    // end.
    Step(3, 0.125f);
    EXPECT_TRUE(Probe("animationCompletedEvent").received.empty());
    Step(1, 0.125f);
    ASSERT_EQ(Probe("animationCompletedEvent").received.size(), 2u);
    EXPECT_EQ(Probe("animationCompletedEvent").received[0].Count(), 0u);
    Step(8, 0.125f);
    EXPECT_EQ(Probe("animationCompletedEvent").received.size(), 2u);
}

TEST_F(VictoryAnimationControllerTest, EmptyChannelsSkipOnlyTheRaise) {
    // An unset channel must drop only its own raise; the wait and the completed raise still
    // follow.
    SetBoundField(*victory, "animationTriggeredEvent", Ref<GameEvent>());
    victory->PreLevelCompleted(EventPayload::Empty());
    StepSeconds(0.5f, 0.125f);
    EXPECT_EQ(Probe("animationCompletedEvent").received.size(), 1u);
    EXPECT_TRUE(Probe("animationTriggeredEvent").received.empty());
}

} // namespace
} // namespace sb::test
