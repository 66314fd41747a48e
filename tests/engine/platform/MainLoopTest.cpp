/*
 * Runs the main loop on a null platform and checks when it ends, how many frames it counts and how
 * much time a frame reports. RunMainLoop drives a whole run and returns the count, while MainLoop
 * is stepped by hand where the state between frames matters; FrameLimit is also checked alone, as
 * the source of the count. Limits come from LoopSettings, and a stop flag or a platform quit can
 * end a run sooner. Fixed frame times make the counts exact, whereas the resume test sleeps
 * against the real clock.
 */
#include "engine/platform/MainLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Time.h"
#include "engine/input/EventInput.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ImmediateGui.h"
#include "support/EngineFixture.h"

namespace sb {
namespace {

class MainLoopTest : public test::EngineFixture {};

TEST_F(MainLoopTest, FixedFramesRunTheRoundedCountAndTheLastFrameHookOnce) {
    NullPlatform platform;
    EventInput input;
    LoopSettings s;
    // 0.51 s at 60 frames a second is 30.6 frames: rounding gives 31 where cutting off would give
    // 30.
    s.seconds = 0.51f;
    s.fixedFrameTime = 1.0f / 60;
    int hooks = 0;
    s.afterLastFrame = [&] { ++hooks; };
    EXPECT_EQ(RunMainLoop(*engine, platform, input, s), 31);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(engine->input, &input);
    EXPECT_EQ(engine->renderer, nullptr) << "the null platform draws nothing";
    s.seconds = 0;
    EXPECT_EQ(RunMainLoop(*engine, platform, input, s), 0);
}

TEST(MainLoopFrameLimit, IsTheRoundedCountAndSaturatesForHugeRuns) {
    struct Case {
        float seconds, frameTime;
        int64_t frames;
    };
    // 3.6e7 s at 128 frames a second is 4608000000, past 32 bits, so the count must be 64-bit.
    // 6e31 frames and a quotient too large for a float both clamp to INT64_MAX. Negative seconds
    // or a zero frame time give -1, distinct from the 0 of a run of no length.
    for (const Case& c : {Case{0.51f, 1.0f / 60, 31}, Case{0, 1.0f / 60, 0}, Case{3.6e7f, 1.0f / 128, 4608000000},
                          Case{1e30f, 1.0f / 60, INT64_MAX}, Case{3.4e38f, 1e-30f, INT64_MAX}, Case{-1, 1.0f / 60, -1},
                          Case{5, 0, -1}}) {
        LoopSettings s;
        s.seconds = c.seconds;
        s.fixedFrameTime = c.frameTime;
        EXPECT_EQ(FrameLimit(s), c.frames) << c.seconds << " s of " << c.frameTime << " s frames";
    }
}

TEST_F(MainLoopTest, AFrameAfterResumeCountsFromTheResumeNotFromTheLastFrame) {
    NullPlatform platform;
    EventInput input;
    LoopSettings s; // frames follow the real clock
    MainLoop loop(*engine, platform, input, s);
    ASSERT_TRUE(loop.Step());
    // Longer than the 0.1 s bound below, so held time leaking into the frame would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // frames held back
    loop.Resume();
    ASSERT_TRUE(loop.Step());
    EXPECT_LT(Time::unscaledDeltaTime, 0.1f) << "the held time went into the frame";
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(loop.Step());
    EXPECT_GE(Time::unscaledDeltaTime, 0.14f) << "without a resume a late frame keeps its time";
}

TEST_F(MainLoopTest, AStopFlagEndsTheRunAfterTheCurrentFrame) {
    NullPlatform platform;
    EventInput input;
    LoopSettings s;
    // This limit saturates, so in practice the stop flag alone ends the run.
    s.seconds = 1e30f;
    s.fixedFrameTime = 1.0f / 60;
    volatile std::sig_atomic_t stop = 0;
    int frames = 0;
    s.stop = &stop;
    s.afterFrame = [&] {
        // Raised inside the hook of the fifth frame: that frame still counts and no sixth begins.
        if (++frames == 5) stop = SIGTERM;
    };
    EXPECT_EQ(RunMainLoop(*engine, platform, input, s), 5);
}

TEST_F(MainLoopTest, AQuitStopsTheLoop) {
    NullPlatform platform;
    EventInput input;
    LoopSettings s; // no time limit
    // Requested before the run, so the loop has to look for a quit before its first frame.
    platform.RequestQuit();
    EXPECT_EQ(RunMainLoop(*engine, platform, input, s), 0);
}

TEST_F(MainLoopTest, SteppedFromOutsideItStopsOnceAndStaysStopped) {
    // The browser calls Step from its frame callback and may call once more after the end.
    NullPlatform platform;
    EventInput input;
    LoopSettings s;
    // 0.06 / 0.02 is three frames. The third Step runs the last-frame hook and still returns true;
    // false first comes from the fourth.
    s.seconds = 0.06f;
    s.fixedFrameTime = 0.02f;
    int hooks = 0;
    s.afterLastFrame = [&] { ++hooks; };
    MainLoop loop(*engine, platform, input, s);
    EXPECT_TRUE(loop.Step());
    EXPECT_TRUE(loop.Step());
    EXPECT_EQ(hooks, 0);
    EXPECT_TRUE(loop.Step());
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(loop.Step());
    EXPECT_FALSE(loop.Step());
    EXPECT_EQ(loop.Frames(), 3);
    EXPECT_EQ(hooks, 1);

    MainLoop endless(*engine, platform, input, LoopSettings{});
    EXPECT_TRUE(endless.Step());
    platform.RequestQuit();
    EXPECT_FALSE(endless.Step());
    // The step refused after the quit is not counted.
    EXPECT_EQ(endless.Frames(), 1);
}

TEST(Screen, SizeNeverDropsBelowOnePixelAndReachesTheLabels) {
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(ImmediateGui::ScreenSize(), Vec2(1080, 1920));
    // The size is static state, so the default is put back for tests that run later in this
    // process.
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

} // namespace
} // namespace sb
