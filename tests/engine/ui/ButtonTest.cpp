/*
 * Presses a button through scripted pointer input and checks when a press becomes a click, how the
 * button looks while held, and who is told. Run parses a script, hands it to the input object that
 * the engine reads from, and steps frames of 0.1 s; tests stop between press and release to look
 * at the held state. Clicks are counted on two separate routes, a listener component and a handler
 * added in code.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/EventInput.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClickListener.h"

namespace sb {
namespace {

class CountingListener : public ClickListener {
public:
    int clicks = 0;
    void OnClick(Button&) override { ++clicks; }
};

// A button in the middle of the screen (screen pixels 220..320 x 430..530),
// pressed through the input script as a headless run would.
class ButtonTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Canvas units are two to a screen pixel here: the centre (540, 960) becomes (270, 480)
        // and the side of 200 becomes 100.
        image = Box("Play", nullptr, Vec2(540, 960), Vec2(200, 200));
        button = image->gameObject().AddComponent<Button>();
        listener = image->gameObject().AddComponent<CountingListener>();
        button->AddClickHandler([this] { ++codeClicks; });
        engine->input = &input;
    }
    void Run(const char* script, int frames) {
        InputScript s;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(script, "test", s, error)) << error;
        input.SetScript(std::move(s));
        Step(frames, 0.1f);
    }
    Image* image = nullptr;
    Button* button = nullptr;
    CountingListener* listener = nullptr;
    int codeClicks = 0;
    EventInput input;
};

TEST_F(ButtonTest, APressAndReleaseOverTheButtonClicksItOnce) {
    // Two frames reach the press but not the release at 0.5. The move to 0.52 is x = 281 of 540,
    // still inside 220 to 320.
    Run("0.1 press 0.5 0.5\n0.3 move 0.52 0.5\n0.5 release\n", 2);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(ElementOf(&image->gameObject())->tint, button->pressedColor());
    EXPECT_EQ(listener->clicks, 0) << "a click needs the release";
    Step(5, 0.1f);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(listener->clicks, 1);
    EXPECT_EQ(codeClicks, 1);
    EXPECT_EQ(ElementOf(&image->gameObject())->tint, button->normalColor());
}

TEST_F(ButtonTest, AHeldButtonShrinksWithWhatItHoldsAndComesBackOnRelease) {
    button->SetPressedScale(0.9f);
    // Anchored to all of its parent, the label has the same rectangle as the button and must
    // shrink along with it.
    GameObject* label = Element("Label", &image->gameObject(), Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    const Vec4 rest = ScreenRectOf(&image->gameObject());
    Run("0.1 press 0.5 0.5\n0.5 release\n", 2);
    ASSERT_TRUE(button->isPressed());
    test::ExpectRect(ScreenRectOf(&image->gameObject()), Vec4(225, 435, 315, 525)); // 100 px about its centre, at 0.9
    test::ExpectRect(ScreenRectOf(label), Vec4(225, 435, 315, 525));
    Step(5, 0.1f);
    EXPECT_FALSE(button->isPressed());
    test::ExpectRect(ScreenRectOf(&image->gameObject()), rest);
    EXPECT_EQ(listener->clicks, 1);
}

TEST_F(ButtonTest, ReleasingOffTheButtonOrPressingOffItClicksNothing) {
    // The first gesture starts on the button and ends off it, the second the other way round;
    // neither may count.
    Run("0.1 press 0.5 0.5\n0.2 move 0.9 0.9\n0.3 release\n"
        "0.4 press 0.9 0.9\n0.5 move 0.5 0.5\n0.6 release\n",
        8);
    EXPECT_EQ(listener->clicks, 0);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, AButtonThatIsNotInteractableStillBlocksButDoesNotClick) {
    auto* group = image->gameObject().AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Run("0.1 press 0.5 0.5\n0.2 release\n", 3);
    EXPECT_EQ(listener->clicks, 0);
    EXPECT_EQ(ElementOf(&image->gameObject())->tint, button->disabledColor());
    // The button is still what the pointer hits, so the press does not fall through to something
    // behind it.
    EXPECT_EQ(Interface::HitTest(Vec2(270, 480)), image);
    // Now the other way to switch it off: the group allows input, and the button itself refuses.
    group->SetInteractable(true);
    button->SetInteractable(false);
    Run("0.1 press 0.5 0.5\n0.2 release\n", 3);
    EXPECT_EQ(listener->clicks, 0);
}

TEST_F(ButtonTest, ClicksReachChildrenOfTheButtonAndTheClickOperation) {
    Image* icon = Box("Icon", &image->gameObject(), Vec2(100, 100), Vec2(50, 50));
    (void)icon;
    Run("0.1 press 0.5 0.5\n0.2 release\n", 3);
    EXPECT_EQ(listener->clicks, 1) << "the press landed on the icon, which belongs to the button";
    // Looks up the click by name, as a call without an argument, and invokes it on the button.
    const OperationInfo* click = Button::StaticClass()->FindOperation("Click", ArgKind::None);
    ASSERT_NE(click, nullptr);
    click->invoke(button, nullptr);
    EXPECT_EQ(listener->clicks, 2);
    listener->SetEnabled(false);
    button->Click();
    EXPECT_EQ(listener->clicks, 2);
    // The press, the operation and the direct call. Disabling the listener silences the component
    // but not the handler added in code.
    EXPECT_EQ(codeClicks, 3);
}

TEST_F(ButtonTest, AButtonDestroyedWhilePressedIsForgotten) {
    // Stops before the release at 0.4, which therefore arrives after the button has been
    // destroyed.
    Run("0.1 press 0.5 0.5\n0.4 release\n", 2);
    ASSERT_TRUE(button->isPressed());
    world().Destroy(&button->gameObject());
    Step(4, 0.1f);
    EXPECT_EQ(world().Find("Play"), nullptr);
    // Uses the counter in the fixture, because the listener went away with its object.
    EXPECT_EQ(codeClicks, 0);
}

} // namespace
} // namespace sb
