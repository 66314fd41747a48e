// Interface animations: the timing of a run (ratios, delay, time scale, end
// frame), restarts, the four animated properties and the group helper.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LevelTestSupport.h"
#include "game/ui/CollectiveAnimationHelper.h"
#include "game/ui/UIFadeAnimation.h"
#include "game/ui/UIRotationAnimation.h"
#include "game/ui/UIScaleAnimation.h"
#include "game/ui/UISlideAnimation.h"

namespace sb::test {
namespace {

// Records the ratio of every update.
class RatioRecorder : public UIAnimation {
public:
    // Holds one entry for each update, so its size counts the steps taken and its last entry tells
    // where the run stands.
    std::vector<float> ratios;
    void UpdateAnimation(float ratio) override { ratios.push_back(ratio); }
};

// Adds to the level fixture the means to watch one animation: four probes that tell which
// callbacks fired, and frames of a chosen length.
class UIAnimationTest : public LevelFixture {
protected:
    // Wires the four callbacks of `a` to probes named after them.
    void Listen(UIAnimation& a) {
        a.events.OnAnimateIn.entries = {PayloadCall(Probe("OnAnimateIn"), "Receive")};
        a.events.OnAnimateOut.entries = {PayloadCall(Probe("OnAnimateOut"), "Receive")};
        a.events.OnInEnd.entries = {PayloadCall(Probe("OnInEnd"), "Receive")};
        a.events.OnOutEnd.entries = {PayloadCall(Probe("OnOutEnd"), "Receive")};
        // The four probes write to one journal, so a test can check the order between different
        // callbacks as well as how often each fired.
        for (const char* name : {"OnAnimateIn", "OnAnimateOut", "OnInEnd", "OnOutEnd"}) Probe(name).journal = &journal;
    }
    size_t Fired(const char* name) { return Probe(name).received.size(); }
    // A frame of dt has run, so a call made now steps by dt, as a call from a frame tick would.
    void FrameOf(float dt) { Step(1, dt); }
};

TEST_F(UIAnimationTest, AFiniteRunStepsPastItsLimitAndEndsTheFrameAfter) {
    auto* a = Make("A")->AddComponent<RatioRecorder>();
    Listen(*a);
    // AnimateIn makes its first update inside the call, using the length of the last frame.
    // Without this frame the first ratio would not be tied to 0.125 s.
    FrameOf(0.125f);
    a->AnimateIn();
    EXPECT_EQ(Fired("OnAnimateIn"), 1u); // inside the call, with the first update
    EXPECT_EQ(a->ratios, (std::vector<float>{0.25f}));
    // Each 0.125 s adds 0.25. Reaching exactly 1.0 does not finish the run, so one more update at
    // 1.25 follows, and the end callback waits for the frame after that, which brings no update.
    Step(4, 0.125f);
    EXPECT_EQ(a->ratios, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.25f}));
    EXPECT_EQ(Fired("OnInEnd"), 0u);
    Step(1, 0.125f);
    EXPECT_EQ(Fired("OnInEnd"), 1u);
    EXPECT_EQ(a->ratios.size(), 5u);
    Step(4, 0.125f);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnAnimateIn", "OnInEnd"}));
}

TEST_F(UIAnimationTest, ScaledRunsWaitForTimeAndRealOnesDoNot) {
    // Time stands still from the start, so only the animation that ignores the time scale can
    // advance.
    Time::timeScale = 0;
    auto* scaled = Make("Scaled")->AddComponent<RatioRecorder>();
    auto* real = Make("Real")->AddComponent<RatioRecorder>();
    real->ignoreTimeScale = true;
    FrameOf(0.125f);
    scaled->AnimateIn();
    real->AnimateIn();
    Step(6, 0.125f);
    // Seven entries are the update inside the call plus one for each of the six frames. A stopped
    // clock keeps the run alive instead of ending it.
    EXPECT_EQ(scaled->ratios, std::vector<float>(7, 0.0f)); // started, standing at ratio 0
    EXPECT_EQ(real->ratios, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.25f})); // run to its end
    Time::timeScale = 1;
    // The waiting run goes on from ratio 0 once time moves again, without a new call to AnimateIn.
    Step(1, 0.125f);
    EXPECT_EQ(scaled->ratios.back(), 0.25f);
}

TEST_F(UIAnimationTest, TheDelayIsRealTimeAndComesBeforeTheStartCallback) {
    // With scaled time stopped, a delay counted in scaled time would never run out.
    Time::timeScale = 0;
    auto* a = Make("A")->AddComponent<RatioRecorder>();
    a->delay = 1;
    Listen(*a);
    FrameOf(0.125f);
    a->AnimateOut();
    // Seven steps make 0.875 s, just short of the 1 s delay, and the eighth completes it. The
    // first ratio is then 0, because the run itself still follows the stopped scaled time.
    Step(7, 0.125f);
    EXPECT_EQ(Fired("OnAnimateOut"), 0u);
    EXPECT_TRUE(a->ratios.empty());
    Step(1, 0.125f);
    EXPECT_EQ(Fired("OnAnimateOut"), 1u);
    EXPECT_EQ(a->ratios, (std::vector<float>{0.0f}));
}

TEST_F(UIAnimationTest, ANewRunCancelsTheOldOneWithoutItsEndCallback) {
    auto* a = Make("A")->AddComponent<RatioRecorder>();
    Listen(*a);
    FrameOf(0.125f);
    a->AnimateIn();
    Step(2, 0.125f);
    // The first run has reached 0.75 here. Had the new one carried on from there, the next ratio
    // would be 1.0 and not 0.25.
    a->AnimateOut();
    EXPECT_EQ(a->ratios.back(), 0.25f); // from the beginning again
    // Eight steps are more than the new run needs to finish, so an end callback from the cancelled
    // run would also have had time to reach the journal.
    Step(8, 0.125f);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnAnimateIn", "OnAnimateOut", "OnOutEnd"}));

    // A start callback that restarts the animation: the first run takes no further step.
    journal.clear();
    a->ratios.clear();
    // The restart is placed after the probe's entry, so the journal notes the in callback before
    // the nested AnimateOut begins.
    a->events.OnAnimateIn.entries.push_back(PlainCall(*a, "AnimateOut"));
    a->AnimateIn();
    // The single ratio belongs to the nested run. If the outer AnimateIn went on to its own first
    // update after the callback, a second entry would follow.
    EXPECT_EQ(a->ratios, (std::vector<float>{0.25f}));
    EXPECT_EQ(journal, (std::vector<std::string>{"OnAnimateIn", "OnAnimateOut"}));
}

TEST_F(UIAnimationTest, AnEndlessRunGrowsWithSpeedUntilStopped) {
    auto* a = Make("A")->AddComponent<RatioRecorder>();
    a->animateForever = true;
    // At speed 2 each 0.125 s adds 0.25, so the update in the call and the seven after it reach
    // 2.0, well past the 1 that limits a finite run.
    a->speed = 2;
    Listen(*a);
    FrameOf(0.125f);
    a->AnimateIn();
    Step(7, 0.125f);
    EXPECT_EQ(a->ratios.back(), 2.0f);
    Step(40, 0.125f);
    a->Stop();
    Step(4, 0.125f);
    // One update in the call, 7 and then 40 more make 48. The four frames after Stop add none, and
    // stopping does not count as an end, so no end callback fires.
    EXPECT_EQ(a->ratios.size(), 48u);
    EXPECT_EQ(Fired("OnInEnd"), 0u);
}

TEST_F(UIAnimationTest, OnEnableInitialisesAndPlaysTheChosenDirection) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        journal.clear();
        GameObject* g = Make("A");
        // The object is inactive while the component is set up, so it is first enabled with the
        // flags and callbacks already in place.
        g->SetActive(false);
        auto* a = g->AddComponent<RatioRecorder>();
        a->animateOnEnable = true;
        a->startReverse = reverse;
        Listen(*a);
        EXPECT_FALSE(a->initialized);
        g->SetActive(true);
        EXPECT_TRUE(a->initialized);
        EXPECT_EQ(journal, (std::vector<std::string>{reverse ? "OnAnimateOut" : "OnAnimateIn"}));
        g->SetActive(false);
        // The call on an inactive object has to pass quietly. The 40 frames that follow would
        // reveal a run started by mistake, and the check after the loop would reveal an error.
        a->AnimateOut(); // hiding what is already hidden
        Step(40, 0.125f);
        EXPECT_EQ(journal.size(), 1u);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(UIAnimationTest, AFadeOutGoesFromToToFromOnItsOutCurveAndClampsItsBlend) {
    GameObject* g = Make("Panel");
    auto* group = g->AddComponent<CanvasGroup>();
    auto* fade = g->AddComponent<UIFadeAnimation>(); // finds the group on its own object
    ASSERT_EQ(fade->canvasGroup.Get(), group);
    fade->limits = {{0, 1}};
    fade->outCurve = Curve::Linear(0, 0, 1, 1);
    fade->inCurve = Curve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}); // overshoots
    FrameOf(0.125f);
    // Going out, the blend runs from 1 down to 0: ratio 0.25 gives 0.75 and ratio 0.75 gives 0.25.
    // The last step, at 1.25, lands on 0 and not below it.
    fade->AnimateOut();
    EXPECT_FLOAT_EQ(group->alpha(), 0.75f);
    Step(2, 0.125f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    Step(2, 0.125f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    fade->AnimateIn();
    // The call itself stepped to 0.25, so this frame brings the ratio to 0.5, the peak of the
    // curve. An alpha of 1.5 is cut to 1.
    Step(1, 0.125f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f); // the curve is at 1.5 here

    // Switching interactivity off clears both flags, so the group neither reacts to input nor
    // blocks it from what lies behind.
    fade->ToggleInteractivity(false);
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
}

TEST_F(UIAnimationTest, ScaleAndRotationFollowTheCurvePastTheirEndsAndStopAtFrom) {
    GameObject* g = Make("Badge");
    auto* scale = g->AddComponent<UIScaleAnimation>();
    scale->limits = {{Vec3(0.0f), Vec3(2.0f)}};
    scale->inCurve = Curve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    // A frame of 0.25 s puts the first update at ratio 0.5, where the curve is 1.5. Between 0 and
    // 2 that gives a scale of 3.
    FrameOf(0.25f);
    scale->AnimateIn();
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 3.0f); // not clamped
    scale->Stop();
    EXPECT_EQ(g->transform().localScale(), Vec3(0.0f));
    // Disabling and stopping leave different values: Stop returns to the from scale of 0, while
    // disabling sets the to scale of 2.
    g->SetActive(false);
    EXPECT_EQ(g->transform().localScale(), Vec3(2.0f)); // a disabled scale rests at its in-end

    GameObject* r = Make("Spinner");
    auto* spin = r->AddComponent<UIRotationAnimation>();
    spin->limits = {{Vec3(0, 0, 0), Vec3(0, 0, 90)}};
    spin->inCurve = Curve::Linear(0, 0, 1, 1);
    // The last frame was still 0.25 s long, so this call lands halfway between 90 and 0 degrees.
    spin->AnimateOut(); // from To back to From
    EXPECT_NEAR(r->transform().eulerAngles().z, 45.0f, 1e-3f);
    spin->Stop();
    // Comparing quaternions avoids the choice between 0 and 360 degrees that an angle could bring.
    // A dot product of 1 with the identity means no rotation.
    EXPECT_NEAR(glm::dot(r->transform().rotation(), Quat(1, 0, 0, 0)), 1.0f, 1e-6f);
}

TEST_F(UIAnimationTest, ASlideFromTheBottomComesUpFromItsOffsetAndRestsThereWhileDisabled) {
    GameObject* g = Make("Panel");
    // The object stays inactive until the position and the slide are set, because the limits
    // checked below are worked out from the position the panel has been given.
    g->SetActive(false);
    auto* rect = g->AddComponent<RectTransform>();
    rect->SetAnchoredPosition(Vec3(0, 100, 0));
    auto* slide = g->AddComponent<UISlideAnimation>();
    slide->slideData = {SlideOptions::Bottom, 550};
    slide->animateOnEnable = true;
    slide->inCurve = Curve::Linear(0, 0, 1, 1);
    FrameOf(0.125f);
    g->SetActive(true);
    // The authored position is the end of the slide and the start lies 550 below it: 100 - 550 =
    // -450. After the first update, a quarter of the way, y is -312.5.
    EXPECT_EQ(slide->limits.from, Vec3(0, -450, 0));
    EXPECT_EQ(slide->limits.to, Vec3(0, 100, 0));
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -450 + 550 * 0.25f);
    Step(3, 0.125f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 100.0f);
    // Unlike a scale, a slide goes back to its from position when disabled, so the panel waits off
    // its place for the next showing.
    g->SetActive(false);
    EXPECT_EQ(rect->anchoredPosition(), Vec3(0, -450, 0));

    struct Side {
        SlideOptions side;
        Vec3 offset;
    };
    // The offset points towards the named side, with up as positive y. The value 7, cast in beside
    // the four sides, gives no offset at all.
    for (Side s : {Side{SlideOptions::Left, {-550, 0, 0}}, Side{SlideOptions::Right, {550, 0, 0}}, Side{SlideOptions::Top, {0, 550, 0}},
                   Side{static_cast<SlideOptions>(7), {0, 0, 0}}})
        EXPECT_EQ((SlidePositionHelper{s.side, 550}.GetPositionBasedOnSide()), s.offset);
}

TEST_F(UIAnimationTest, TheGroupHelperPlaysEachListedAnimationInOrder) {
    auto* helper = Make("Group")->AddComponent<CollectiveAnimationHelper>();
    // Called before the list is filled, this must return without touching anything.
    helper->AnimateIn(); // an empty list does nothing
    auto* first = Make("First")->AddComponent<RatioRecorder>();
    auto* second = Make("Second")->AddComponent<RatioRecorder>();
    first->events.OnAnimateOut.entries = {PayloadCall(Probe("first"), "Receive")};
    second->events.OnAnimateOut.entries = {PayloadCall(Probe("second"), "Receive")};
    Probe("first").journal = Probe("second").journal = &journal;
    // The list is in the reverse of the order in which the animations were made, so the journal
    // can only match if the helper follows the list.
    helper->animations = {second, first};
    helper->AnimateOut();
    EXPECT_EQ(journal, (std::vector<std::string>{"second", "first"}));
}

} // namespace
} // namespace sb::test
