// Touches become tap, hold, swipe and release raises; touches over the
// interface and a frozen controller raise nothing.
#include <string>
#include <vector>

#include "../../engine/ui/UiFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/flow/InputController.h"

namespace sb::test {
namespace {

// Records the channels it is bound to, in the order they are raised.
class ChannelLog : public Component {
    SB_CLASS(ChannelLog)
public:
    // Not owned, and Hear() writes through it unchecked, so it must be set before an operation is
    // called. The fixture points it at its own list.
    std::vector<std::string>* out = nullptr;
    void Hear(std::string_view what) { out->emplace_back(what); }
    void Tap() { Hear("tap"); }
    void Hold() { Hear("hold"); }
    void Release() { Hear("release"); }
    void Up() { Hear("up"); }
    void Down() { Hear("down"); }
    void Left() { Hear("left"); }
    void Right() { Hear("right"); }
};
SB_REGISTER(ChannelLog, Component)
void ChannelLog::Bind(ClassBinder<ChannelLog>& b) {
    // The callbacks find these operations by name, so each string has to match the fixture's list
    // of operations.
    b.Operation("Tap", &ChannelLog::Tap)
        .Operation("Hold", &ChannelLog::Hold)
        .Operation("Release", &ChannelLog::Release)
        .Operation("Up", &ChannelLog::Up)
        .Operation("Down", &ChannelLog::Down)
        .Operation("Left", &ChannelLog::Left)
        .Operation("Right", &ChannelLog::Right);
}

class InputControllerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ChannelLog::StaticClass();
        Input::Reset();
        // The controller reads the pointer through the main camera, so one has to exist before the
        // first frame.
        Make("Main Camera")->AddComponent<Camera>();
        log = Make("log")->AddComponent<ChannelLog>();
        log->out = &heard;
        controller = Make("input")->AddComponent<InputController>();
        // Measured in viewport units: a tenth of the screen. The 0.3 moves below clear it and the
        // 0.09 ones do not.
        controller->swipeSensitivity = 0.1f;
        // Runs parallel to ops: the field at index i is wired to the operation at index i. A new
        // channel needs an entry in both, in the same place, and a higher loop bound.
        const char* fields[] = {"tapEvent", "tapHoldEvent", "tapReleasedEvent", "swipeUpEvent", "swipeDownEvent",
                                "swipeLeftEvent", "swipeRightEvent"};
        const char* ops[] = {"Tap", "Hold", "Release", "Up", "Down", "Left", "Right"};
        for (int i = 0; i < 7; ++i) {
            // The fixture owns the channels. Each is a separate heap object, so the pointer put in
            // the controller's field stays good while the vector grows.
            channels.push_back(std::make_unique<GameEvent>());
            EventCallback cb;
            CallbackEntry& entry = cb.entries.emplace_back();
            entry.target = log;
            entry.operation = ops[i];
            channels.back()->SetResponse(cb);
            SetChannel(fields[i], channels.back().get());
        }
        Step(1);
    }
    void TearDown() override {
        Input::Reset();
        UiFixture::TearDown();
    }
    // Writes the reference through the class's field table, by name. The lookup is not checked, so
    // the name must be a bound field; a null event leaves the channel empty.
    void SetChannel(const char* field, GameEvent* e) {
        const FieldInfo* f = InputController::StaticClass()->FindField(field);
        *static_cast<Ref<GameEvent>*>(f->Address(controller)) = e;
    }
    // One frame with the pointer at a viewport point (0..1, y up).
    void Frame(bool down, Vec2 viewport) {
        auto& p = Input::Edit().pointer;
        // Both edges are worked out from the previous isDown, so they have to come before it is
        // overwritten. Two Frame(true) calls in a row give wentDown in the first and a plain held
        // pointer in the second.
        p.wentDown = down && !p.isDown;
        p.wentUp = !down && p.isDown;
        p.isDown = down;
        // Turns the viewport point into pixels: {0.5, 0.5} becomes (270, 480).
        p.position = viewport * Vec2(540, 960);
        Step(1);
    }
    // Empties the list as it returns it, so the next expectation sees just what was raised since.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

    std::vector<std::string> heard;
    std::vector<std::unique_ptr<GameEvent>> channels;
    ChannelLog* log = nullptr;
    InputController* controller = nullptr;
};

TEST_F(InputControllerTest, APressTapsAndHoldsWithoutSwipingThenReleases) {
    Frame(false, {0.8f, 0.8f}); // the last reading was far away
    // Lands 0.6 away from the last reading on both axes, far over the 0.1 threshold. No swipe may
    // follow, so the press frame must not be compared with a position from before it.
    Frame(true, {0.2f, 0.2f});
    EXPECT_EQ(Take(), (std::vector<std::string>{"tap", "hold"}));
    // A move of 0.02, under the threshold: the hold repeats and nothing else.
    Frame(true, {0.22f, 0.2f});
    EXPECT_EQ(Take(), (std::vector<std::string>{"hold"}));
    Frame(false, {0.22f, 0.2f});
    EXPECT_EQ(Take(), (std::vector<std::string>{"release"}));
}

struct SwipeCase {
    const char* name;
    Vec2 move;
    std::vector<std::string> expected;
    friend void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }
};
class Swipes : public InputControllerTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swipes, DirectionsPrecedenceAndAStrictThreshold) {
    Frame(true, {0.5f, 0.5f});
    // Drops the press's own tap and hold, which leaves the moving frame to be checked alone.
    Take();
    Frame(true, Vec2(0.5f) + GetParam().move);
    // The hold is raised in the moving frame as well, ahead of any swipe.
    std::vector<std::string> expected{"hold"};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(Take(), expected);
}

// The horizontal channels are named against the finger's movement: +0.3 in x raises left. In the
// last case the diagonal is about 0.127 long, over the threshold, yet nothing is raised, because
// each axis is measured on its own.
INSTANTIATE_TEST_SUITE_P(Cases, Swipes,
                         ::testing::Values(SwipeCase{"RightwardIsSwipeLeft", {0.3f, 0}, {"left"}},
                                           SwipeCase{"LeftwardIsSwipeRight", {-0.3f, 0}, {"right"}},
                                           SwipeCase{"Up", {0, 0.3f}, {"up"}},
                                           SwipeCase{"Down", {0, -0.3f}, {"down"}},
                                           SwipeCase{"VerticalWinsOverHorizontal", {0.3f, 0.3f}, {"up"}},
                                           SwipeCase{"BelowThreshold", {0.09f, -0.09f}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControllerTest, EqualToTheThresholdIsNoSwipe) {
    controller->swipeSensitivity = 0.25f; // exact in binary
    Frame(true, {0.25f, 0.5f});
    Take();
    // Moves exactly 0.25 in x, so a comparison with >= would raise a swipe here.
    Frame(true, {0.5f, 0.5f});
    EXPECT_EQ(Take(), (std::vector<std::string>{"hold"}));
}

TEST_F(InputControllerTest, AnEmptyChosenChannelRaisesNothingAndTriesNoOtherDirection) {
    SetChannel("swipeUpEvent", nullptr);
    Frame(true, {0.5f, 0.5f});
    Take();
    // Both axes pass the threshold. Up is chosen first and has no channel, and left, which is
    // wired, must not be raised in its place.
    Frame(true, {0.8f, 0.8f});
    EXPECT_EQ(Take(), (std::vector<std::string>{"hold"}));
}

TEST_F(InputControllerTest, TouchesOverTheInterfaceAreIgnored) {
    // The box is placed in interface units, where the middle is (540, 960); the pointer's middle
    // from Frame() is pixel (270, 480).
    Box("Pause", nullptr, Vec2(540, 960), Vec2(400, 400)); // the middle of the screen
    Frame(true, {0.5f, 0.5f});
    Frame(true, {0.5f, 0.52f});
    Frame(false, {0.5f, 0.52f});
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputControllerTest, AReleaseOverTheInterfaceEndsAHoldThatBeganOffIt) {
    Box("Pause", nullptr, Vec2(540, 960), Vec2(400, 400)); // the middle of the screen
    // Starts the hold off the element, which is what makes a release due later wherever the finger
    // lifts.
    Frame(true, {0.1f, 0.1f});
    Frame(true, {0.5f, 0.5f}); // over the interface: no hold
    Frame(false, {0.5f, 0.5f});
    EXPECT_EQ(Take(), (std::vector<std::string>{"tap", "hold", "release"}));
    // A press that begins over the interface still raises nothing, its release included.
    Frame(true, {0.5f, 0.5f});
    Frame(false, {0.5f, 0.5f});
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputControllerTest, AReleaseOverTheInterfaceEndsAHoldThatBeganAfterThePressSlidOffIt) {
    Box("Pause", nullptr, Vec2(540, 960), Vec2(400, 400)); // the middle of the screen
    Frame(true, {0.5f, 0.5f}); // lands on the element: nothing
    Frame(true, {0.1f, 0.1f}); // slides off it: the hold begins
    Frame(true, {0.5f, 0.5f});
    Frame(false, {0.5f, 0.5f}); // lifted back over the element
    // No tap, because the press itself landed on the element. The hold began on the way, so its
    // release is still owed.
    EXPECT_EQ(Take(), (std::vector<std::string>{"hold", "release"}));
}

TEST_F(InputControllerTest, FrozenRaisesNothingNotEvenTheReleaseOfAnEarlierPress) {
    Frame(true, {0.2f, 0.2f});
    Take();
    controller->ToggleFreeze(EventPayload{true});
    Frame(true, {0.6f, 0.6f});
    // The finger lifts while frozen, so this release is lost and not kept for later.
    Frame(false, {0.6f, 0.6f});
    EXPECT_TRUE(Take().empty());
    controller->ToggleFreeze(EventPayload{1}); // not a boolean: logged, nothing changes
    EXPECT_TRUE(controller->freeze);
    EXPECT_EQ(errors.size(), 1u);
    controller->ToggleFreeze(false);
    Frame(true, {0.2f, 0.2f});
    // The new press comes first, with no late release in front of it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"tap", "hold"}));
}

TEST_F(InputControllerTest, WithoutACameraAHoldStillRaisesAndLogsOnce) {
    Destroy(&Camera::main()->gameObject());
    // Lets the destruction take effect, so that the errors cleared next do not mix with those of
    // the frames below.
    Step(1);
    errors.clear();
    // The touch climbs 0.4 in all over five frames. The result is one tap, a hold per frame and a
    // single message, not five.
    for (int i = 0; i < 5; ++i) Frame(true, {0.5f, 0.5f + 0.1f * static_cast<float>(i)});
    // The pointer cannot be read, so it never moves: no swipe.
    EXPECT_EQ(Take(), (std::vector<std::string>{"tap", "hold", "hold", "hold", "hold", "hold"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"InputController found no main camera"}));
}

TEST_F(InputControllerTest, TheDefaultThresholdNeverSwipes) {
    // A move across the whole screen is 1 on each axis, so 1.5 is out of reach.
    controller->swipeSensitivity = 1.5f;
    Frame(true, {0.0f, 0.0f});
    Take();
    Frame(true, {1.0f, 1.0f});
    EXPECT_EQ(Take(), (std::vector<std::string>{"hold"}));
}

} // namespace
} // namespace sb::test
