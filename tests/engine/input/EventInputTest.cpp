#include "engine/input/EventInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/input/helpers/ScriptedInputFixture.h"

namespace sb {
namespace {

class EventInputTest : public test::ScriptedInputFixture {
protected:
    // One letter a frame: D went down, H held, U went up, '.' nothing.
    std::string Frames(int count, float dt) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            Step(1, dt);
            const PointerState& p = Input::Pointer();
            EXPECT_FALSE(p.wentUp && p.isDown);
            out += p.wentDown ? 'D' : p.wentUp ? 'U' : p.isDown ? 'H' : '.';
        }
        return out;
    }
};

TEST_F(EventInputTest, ScriptLinesFallDueInTheFrameWhoseClockReachesThem) {
    Script("0.1 press 0.5 0.5\n0.2 release\n");
    // Frames end at 0.05, 0.10, 0.15, 0.20, 0.25: down on the 2nd, up on the 4th.
    EXPECT_EQ(Frames(5, 0.05f), ".DHU.");
}

TEST_F(EventInputTest, AHugeBurstDueAtOnceDrainsInOrderWithoutQueueingItAll) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "0 press 0.5 0.5\n0 release\n";
    Script(text.c_str());
    // A press and a release apply one a frame; a burst is held in the script, not walked every frame.
    EXPECT_EQ(Frames(6, 1.0f / 60.0f), "DUDUDU");
    EXPECT_LE(input.Pending(), 64u);
}

TEST_F(EventInputTest, SixtyHertzFramesHitTheScriptedFrameExactly) {
    // 0.5 s is frame 30 of 1/60 s; 1.0 s is frame 60 (the float sum of frame times must not slip a frame).
    Script("0.5 press 0.5 0.5\n1.0 release\n");
    const std::string f = Frames(61, 1.0f / 60.0f);
    EXPECT_EQ(f.find('D'), 29u);
    EXPECT_EQ(f.find('U'), 59u);
    EXPECT_EQ(f[28], '.');
    EXPECT_EQ(f[58], 'H');
}

TEST_F(EventInputTest, AReleaseInThePressFrameWaitsOneFrame) {
    Script("0.1 press 0.5 0.5\n0.11 release\n0.12 press 0.2 0.2\n0.13 release\n");
    // Both presses are seen, each down for exactly one frame.
    EXPECT_EQ(Frames(6, 0.1f), "DUDU..");
}

TEST_F(EventInputTest, PositionsAreViewportUnitsTurnedIntoScreenPixelsYUp) {
    Script("0 press 0.25 0.75\n0 move 1 0\n");
    Step();
    EXPECT_TRUE(Input::PointerWentDown());
    // The move lands in the same frame, after the press.
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 540.0f);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, 0.0f);
    EXPECT_EQ(Input::PointerFingerId(), 0);

    Screen::SetSize(1080, 1920); // a resized window scales later lines
    Script("0 move 0.25 0.75\n");
    Step();
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 270.0f);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, 1440.0f);
}

TEST_F(EventInputTest, AReleaseHappensWhereThePointerWasLast) {
    Script("0 press 0.1 0.1\n0.05 move 0.9 0.5\n0.05 release\n");
    Step(1, 0.1f);
    Step(1, 0.1f);
    EXPECT_TRUE(Input::PointerWentUp());
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 0.9f * 540);
}

TEST_F(EventInputTest, AKeyLineIsDownForOneFrame) {
    Script("0.1 key space\n0.1 key left\n");
    std::vector<bool> down, held;
    for (int i = 0; i < 4; ++i) {
        Step(1, 0.05f);
        down.push_back(Input::GetKeyDown(Key::Space));
        held.push_back(Input::GetKey(Key::Space));
        EXPECT_EQ(Input::GetKeyDown(Key::Left), Input::GetKeyDown(Key::Space));
    }
    EXPECT_EQ(down, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(held, (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}

// A replay shown to the player: the window's events do not steer it, the script does,
// and once let back in the window's events count again.
TEST_F(EventInputTest, WhileIgnoringPushedEventsOnlyTheScriptPlays) {
    Script("0.1 press 0.5 0.5\n0.2 release\n");
    input.IgnorePushed(true);
    input.Push({InputEvent::Type::Press, Vec2(10, 20), Key::None, 0});
    input.Push({InputEvent::Type::KeyDown, Vec2(0), Key::Escape, 0});
    EXPECT_EQ(Frames(5, 0.05f), ".DHU.");
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    input.IgnorePushed(false);
    input.Push({InputEvent::Type::Press, Vec2(10, 20), Key::None, 0});
    EXPECT_EQ(Frames(1, 0.05f), "D");
}

TEST_F(EventInputTest, WindowEventsQueueBetweenFramesAndRepeatsAreIgnored) {
    input.Push({InputEvent::Type::Press, Vec2(10, 20), Key::None, 0});
    input.Push({InputEvent::Type::Press, Vec2(30, 40), Key::None, 0}); // a second source while held: a move
    input.Push({InputEvent::Type::KeyDown, Vec2(0), Key::Escape, 0});
    input.Push({InputEvent::Type::KeyDown, Vec2(0), Key::Escape, 0});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::mousePosition(), Vec3(30, 40, 0));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    input.Push({InputEvent::Type::Release, Vec2(5, 5), Key::None, 0});
    input.Push({InputEvent::Type::KeyUp, Vec2(0), Key::Escape, 0});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
}

} // namespace
} // namespace sb
