// Screens: the level number label, the objective dots they lay out and fill,
// and the click listener that buttons are wired through.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/flow/LevelTestSupport.h"
#include "game/ui/ClickResponse.h"
#include "game/ui/GameplayScreen.h"
#include "game/ui/LevelFailedScreen.h"
#include "game/ui/TitleScreen.h"
#include "game/ui/ToggleResponse.h"

namespace sb::test {
namespace {

// A small HUD is built by hand, with a label, a root for the dots and a template dot, and then
// payloads and clicks are fed in directly instead of through a running level. The gameplay screen
// reads its payload, writes the label and has the dot controller lay out copies of the template
// under the root. The tests read the result back from the label text, the row of dots and the
// calls that the probes received. Wiring happens once in SetUp, so a test can call the screen or
// the controller straight away.
class ScreensTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        GameObject* dot = world().CreateTemplate("Dot");
        prefab = dot->AddComponent<ObjectiveDot>();
        GameObject* fill = world().CreateGameObject("Filled", &dot->transform());
        fill->AddComponent<Image>();
        prefab->dotFilledImage = fill;

        label = Make("Level Label")->AddComponent<Text>();
        root = Make("Dots")->AddComponent<RectTransform>();
        GameObject* hud = Make("HUD");
        dots = hud->AddComponent<GameplayObjectiveDotController>();
        dots->dotPrefab = prefab;
        dots->UIRoot = root;
        screen = hud->AddComponent<GameplayScreen>();
        screen->levelNumberText = label;
        screen->objectiveDotController = dots;
    }
    // Filled state of each dot under the root, in child order.
    std::vector<bool> Row() const {
        // Inactive children are skipped because replaced dots stay under the root until the end of
        // the frame. Counting them would show the old row and the new one together.
        std::vector<bool> row;
        for (const Transform* t : root->transform().children())
            if (t->gameObject().activeSelf()) row.push_back(t->gameObject().GetComponent<ObjectiveDot>()->IsFilled());
        return row;
    }

    ObjectiveDot* prefab = nullptr;
    Text* label = nullptr;
    RectTransform* root = nullptr;
    GameplayObjectiveDotController* dots = nullptr;
    GameplayScreen* screen = nullptr;
};

TEST_F(ScreensTest, EveryScreenShowsElementZeroAsTheLevelNumber) {
    auto* title = Make("Title")->AddComponent<TitleScreen>();
    auto* failed = Make("Failed")->AddComponent<LevelFailedScreen>();
    // Both screens write to the same label, so each expectation also proves that the latest call
    // replaced the text left by the one before.
    title->levelNumberText = failed->levelNumberText = label;
    title->OnDataRecieved(EventPayload{7, 2, false});
    EXPECT_EQ(label->text, "Level 7");
    failed->OnDataRecieved(EventPayload{-3}); // the level-complete layout
    EXPECT_EQ(label->text, "Level -3");
    // A float is not accepted as a level number: the text from the previous call stays and the
    // refusal is logged.
    title->OnDataRecieved(EventPayload{1.5f});
    EXPECT_EQ(label->text, "Level -3");
    EXPECT_TRUE(Logged("OnDataRecieved: payload element 0"));
    title->OnDataRecieved(EventPayload{5, 2, true});
    EXPECT_EQ(label->text, "Bonus level 5") << "a bonus level is told apart from the level 5 that follows it";
    // Element 2 has to be a boolean. The integer 1 does not count as true, so the plain wording
    // returns.
    title->OnDataRecieved(EventPayload{5, 2, 1});
    EXPECT_EQ(label->text, "Level 5") << "only a true flag makes it a bonus level";
}

TEST_F(ScreensTest, TheGameplayScreenLaysOutOneEmptyDotPerObjectiveAndFillsThemInOrder) {
    // Element 1 is the number of objectives, so 3 gives three dots, and none of them is filled by
    // the layout itself.
    screen->OnDataRecieved(EventPayload{4, 3, false});
    EXPECT_EQ(label->text, "Level 4");
    EXPECT_EQ(Row(), (std::vector<bool>{false, false, false}));
    screen->OnLevelDataUpdated(EventPayload{2});
    EXPECT_EQ(Row(), (std::vector<bool>{true, false, false}));
    screen->OnLevelDataUpdated(EventPayload::Empty());
    screen->OnLevelDataUpdated(EventPayload{1.5f, true}); // whatever the payload
    EXPECT_EQ(Row(), (std::vector<bool>{true, true, true}));
    // This is the fourth update for three dots. It fills nothing more, and the index rests on the
    // last dot, 2, instead of moving on to 3, so the filled count is checked separately.
    screen->OnLevelDataUpdated(EventPayload{0});
    EXPECT_EQ(Row(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(dots->currentObjectiveIndex, 2);
    EXPECT_EQ(dots->FilledCount(), 3);

    // A payload without the objective count changes nothing, the label included.
    screen->OnDataRecieved(EventPayload{9});
    EXPECT_EQ(label->text, "Level 4");
    EXPECT_EQ(dots->dots.size(), 3u);
}

TEST_F(ScreensTest, ASecondInitReplacesTheRowAndNoDotsMeansNothingToFill) {
    dots->Init(3);
    // One dot of the first row is filled so that a leftover from it would show up as a true in the
    // row read after the second Init.
    dots->OnObjectiveComplete();
    dots->Init(2);
    EXPECT_EQ(Row(), (std::vector<bool>{false, false})); // the old dots leave the layout at once
    Step();
    EXPECT_EQ(root->transform().children().size(), 2u); // and the scene at the end of the frame
    // The index returns to 0 with the new row, so the next completed objective fills the first dot
    // again.
    EXPECT_EQ(dots->currentObjectiveIndex, 0);

    dots->Init(0);
    // With no dots, completing an objective must neither move the index nor report an error.
    dots->OnObjectiveComplete();
    Step();
    EXPECT_TRUE(root->transform().children().empty());
    EXPECT_EQ(dots->currentObjectiveIndex, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScreensTest, AClickRunsTheButtonsAuthoredList) {
    GameObject* g = Make("Pause Button");
    auto* button = g->AddComponent<Button>();
    auto* response = g->AddComponent<ClickResponse>();
    GameObject* panel = Make("Pause Panel");
    // The panel starts hidden, so finding it active after the click proves that the second entry
    // of the list ran too.
    panel->SetActive(false);
    // The list mixes two kinds of entry: one hands the event's payload to a probe, the other is
    // filled in below to call SetActive with a stored true.
    response->onClick.entries = {PayloadCall(Probe("clicked"), "Receive"), CallbackEntry{}};
    response->onClick.entries[1].target = Ref<Object>(panel);
    response->onClick.entries[1].operation = "SetActive";
    response->onClick.entries[1].argument = CallbackArgument::Constant;
    response->onClick.entries[1].constantKind = ArgKind::Bool;
    response->onClick.entries[1].boolValue = true;
    button->Click();
    ASSERT_EQ(Probe("clicked").received.size(), 1u);
    // A click carries no data, so the probe receives a payload with zero elements.
    EXPECT_EQ(Probe("clicked").received[0].Count(), 0u);
    EXPECT_TRUE(panel->activeSelf());
    // Disabling the response alone is enough to silence the list. The button still gets its click,
    // but the probe's count stays at 1.
    response->SetEnabled(false);
    button->Click();
    EXPECT_EQ(Probe("clicked").received.size(), 1u);
}

TEST_F(ScreensTest, AToggleRunsTheListOfItsPayloadsBooleanAndNeitherForAnotherPayload) {
    auto* toggle = Make("Pause Panel Toggle")->AddComponent<ToggleResponse>();
    toggle->onTrue.entries = {PayloadCall(Probe("on"), "Receive")};
    toggle->onFalse.entries = {PayloadCall(Probe("off"), "Receive")};
    toggle->Respond(EventPayload{true});
    toggle->Respond(EventPayload{false});
    toggle->Respond(EventPayload{false});
    EXPECT_EQ(Probe("on").received.size(), 1u);
    EXPECT_EQ(Probe("off").received.size(), 2u);
    // Neither an integer nor an empty payload picks a list, so the total stays at the three calls
    // made by one true and two falses.
    toggle->Respond(EventPayload{7});
    toggle->Respond(EventPayload::Empty());
    EXPECT_EQ(Probe("on").received.size() + Probe("off").received.size(), 3u);
    EXPECT_FALSE(errors.empty()) << "a payload without a boolean says so";
}

} // namespace
} // namespace sb::test
