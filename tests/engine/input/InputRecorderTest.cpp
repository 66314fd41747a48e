#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/input/helpers/ScriptedInputFixture.h"

namespace sb {
namespace {

class InputRecorderTest : public test::ScriptedInputFixture {
protected:
    // Frames of 0.05 s, each captured by the recorders given.
    void Frames(int count, std::initializer_list<InputRecorder*> recorders) {
        for (int i = 0; i < count; ++i) {
            Step(1, 0.05f);
            for (InputRecorder* r : recorders) r->Capture();
        }
    }
};

// A run's recorder is opened again at each scene build: the new recording must be what a
// new recorder makes, with nothing of the last one (its text, a finger it saw go down).
TEST_F(InputRecorderTest, OpenedAgainItRecordsAsANewRecorderWould) {
    InputRecorder reused;
    std::string error;
    ASSERT_TRUE(reused.OpenInMemory(1, error));
    Script("0.05 press 0.5 0.5\n0.2 release\n0.4 move 0.6 0.5\n0.5 press 0.4 0.4\n0.55 move 0.3 0.4\n");
    Frames(2, {&reused}); // it saw the finger go down, not come up
    Frames(3, {});

    ASSERT_TRUE(reused.OpenInMemory(2, error));
    InputRecorder fresh;
    ASSERT_TRUE(fresh.OpenInMemory(2, error));
    reused.SetClockOrigin(Time::unscaledTime);
    fresh.SetClockOrigin(Time::unscaledTime);
    Frames(8, {&reused, &fresh}); // a move with the finger up, a press and a held move
    EXPECT_EQ(reused.Text(), fresh.Text());
    EXPECT_NE(fresh.Text().find("press"), std::string::npos);
    EXPECT_EQ(reused.Text().find("# seed 1"), std::string::npos);
}

} // namespace
} // namespace sb
