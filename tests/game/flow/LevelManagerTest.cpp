/*
 * Drives a level manager through scene loads, play, the objective countdown, bonus rounds and its
 * label transitions, and checks what it raises, stores and shows. State lives in three places with
 * different lifetimes: the store carries the level from scene to scene, the manager's own counters
 * start again with each scene, and the static bonus flag outlives both. Tests therefore seed the
 * store before loading a scene, then call the manager or raise its channels. Probes keep each
 * channel's payloads, and the journal keeps the order across channels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/flow/GameEventTrigger.h"
#include "game/flow/LevelManager.h"
#include "game/flow/VictoryAnimationController.h"

namespace sb::test {
namespace {

// Raised() looks the probes up by these same names, so a renamed channel has to change here and in
// the tests that read it.
const std::vector<std::string> kChannels{"levelLoadedEvent",      "levelStartedEvent",  "progressGameplayEvent",
                                         "preLevelCompleteEvent", "levelCompleteEvent", "objectiveUpdateEvent_test"};

// The slots are positional: level number, objective count, bonus flag. The tests that unpack a
// payload read slot 0 as an int and slot 2 as a bool.
EventPayload LevelData(int number, int objectives, bool bonus) { return EventPayload{number, objectives, bonus}; }

class LevelManagerTest : public LevelFixture {
protected:
    // One scene: the level manager with both labels, its channels wired.
    void LoadLevelScene(bool wire = true) {
        // Takes wire by value and sets the fixture's pointers inside the lambda, so the builder
        // can run again after this function has returned, and the tests then see the new scene's
        // objects.
        LoadScene([this, wire](World& w) {
            counter = w.CreateGameObject("Counter")->AddComponent<Text>();
            counter->text = "Level 1";
            levelEnd = w.CreateGameObject("LevelEndCounter")->AddComponent<Text>();
            manager = w.CreateGameObject("LevelManager")->AddComponent<LevelManager>();
            manager->levelCounter = counter;
            manager->levelCounterLevelEnd = levelEnd;
            // Makes level 5 the first bonus level in the tests that walk through the stored
            // levels.
            manager->level.bonusLevelRequirement = 5;
            if (wire) WireChannels(*manager, kChannels);
        });
    }
    // Returns the probe's own list, not a copy, so a test can clear it. The list carries over from
    // one scene load to the next.
    std::vector<EventPayload>& Raised(const std::string& channel) { return Probe(channel).received; }

    // These point into the current scene and are replaced by each load, so a pointer copied out
    // before a reload must not be used after it.
    LevelManager* manager = nullptr;
    Text* counter = nullptr;
    Text* levelEnd = nullptr;
};

TEST_F(LevelManagerTest, FirstLoadWithAnEmptyStoreMakesLevelOneAndReloadsKeepItsCount) {
    LoadLevelScene();
    ASSERT_EQ(Raised("levelLoadedEvent").size(), 1u);
    // With nothing stored the count is drawn at random, so the test fixes just its range and
    // compares everything else with the drawn value.
    const int count = store().GetInt("MaxObjectives");
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 4);
    EXPECT_EQ(store().GetInt("HasData"), 1);
    EXPECT_EQ(Raised("levelLoadedEvent")[0], LevelData(1, count, false));
    EXPECT_EQ(manager->currentObjectivesCount, count);

    // Count an objective, then restart: the new scene has the whole count again, not a new draw.
    manager->OnObjectivesUpdated(EventPayload::Empty());
    // A different seed before each reload would show up as a different count if the manager drew
    // again instead of reading the stored one.
    for (uint64_t seed : {1u, 2u, 3u}) {
        Random::InitState(seed);
        LoadAgain();
        EXPECT_EQ(manager->currentObjectivesCount, count);
    }
    // One raise from the first load and three from the reloads.
    ASSERT_EQ(Raised("levelLoadedEvent").size(), 4u);
    for (const EventPayload& p : Raised("levelLoadedEvent")) EXPECT_EQ(p, LevelData(1, count, false));
    EXPECT_EQ(store().GetInt("HasData"), 1);
}

TEST_F(LevelManagerTest, PlayRaisesLevelStartedOnceAndMarksPlayedEvenUnwired) {
    store().SetInt("LevelNumber", 5);
    store().SetInt("BonusLevel", 1);
    store().SetInt("HasData", 1);
    store().SetInt("MaxObjectives", 3);
    LoadLevelScene();
    manager->Play();
    // hasPlayed blocks the second call, so one raise is expected from two presses.
    manager->Play();
    ASSERT_EQ(Raised("levelStartedEvent").size(), 1u);
    EXPECT_EQ(Raised("levelStartedEvent")[0], LevelData(5, 3, true));

    LoadLevelScene(false); // a new scene whose manager has no channels
    EXPECT_FALSE(manager->hasPlayed);
    manager->Play();
    EXPECT_TRUE(manager->hasPlayed);
    // Still the one raise from the first scene: the probe kept its list, and the unwired manager
    // added nothing to it.
    EXPECT_EQ(Raised("levelStartedEvent").size(), 1u);
}

TEST_F(LevelManagerTest, ObjectivesCountDownToPreCompleteAndKeepRaisingItPastZero) {
    struct Case {
        int objectives;
        std::vector<std::string> expected; // channel per objective reported
    };
    // Each row reports one objective more than the level has, to cover the step past zero.
    const std::vector<Case> cases{
        {1, {"preLevelCompleteEvent", "preLevelCompleteEvent"}},
        {3, {"progressGameplayEvent", "progressGameplayEvent", "preLevelCompleteEvent", "preLevelCompleteEvent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectives);
        store().SetInt("HasData", 1);
        store().SetInt("LevelNumber", 7);
        store().SetInt("MaxObjectives", c.objectives);
        LoadLevelScene();
        // Loading raised levelLoadedEvent, and the previous case left its own entries behind.
        // Clearing after the load leaves just the reports made below.
        journal.clear();
        Raised("progressGameplayEvent").clear();
        Raised("preLevelCompleteEvent").clear();
        for (size_t i = 0; i < c.expected.size(); ++i) manager->OnObjectivesUpdated(EventPayload::Empty());
        EXPECT_EQ(journal, c.expected);
        // The count is not clamped at zero: one objective and two reports end at -1.
        EXPECT_EQ(manager->currentObjectivesCount, c.objectives - static_cast<int>(c.expected.size()));
        // Progress carries the objectives still to do. With three objectives the payloads are 2
        // and then 1, and the next report goes to the other channel.
        for (size_t i = 0; i < Raised("progressGameplayEvent").size(); ++i)
            EXPECT_EQ(Raised("progressGameplayEvent")[i], EventPayload{c.objectives - 1 - static_cast<int>(i)});
        // This channel carries the stored level number, not a count, and the extra report past
        // zero repeats it.
        for (const EventPayload& p : Raised("preLevelCompleteEvent")) EXPECT_EQ(p, EventPayload{7});
    }
}

TEST_F(LevelManagerTest, PlayNextPressedAdvancesTheStoreBeforeRaisingLevelComplete) {
    LoadLevelScene();
    int numberSeenByHandler = 0;
    // Runs inside the raise, so what it reads from the store is what any listener would find at
    // that moment. Seeing the new number here proves that the store was advanced first.
    Probe("levelCompleteEvent").onReceive = [&](const EventPayload& p) {
        EXPECT_EQ(p.Count(), 0u);
        numberSeenByHandler = store().GetInt("LevelNumber");
    };
    std::vector<std::pair<int, bool>> plays;
    for (int i = 0; i < 6; ++i) {
        manager->PlayNextPressed();
        // Zero marks the stored level as not yet made, so the next load has to make a new one
        // rather than reuse the old count.
        EXPECT_EQ(store().GetInt("HasData"), 0);
        EXPECT_EQ(numberSeenByHandler, store().GetInt("LevelNumber"));
        LoadAgain(); // the next scene start loads the new level
        const EventPayload& loaded = Raised("levelLoadedEvent").back();
        plays.emplace_back(*loaded.Int(0), *loaded.Bool(2));
    }
    // Level 5 appears twice: first as the bonus level, then as a normal one. Finishing a bonus
    // level clears the flag but keeps the number, and 6 follows only after the normal 5.
    const std::vector<std::pair<int, bool>> expected{{2, false}, {3, false}, {4, false}, {5, true}, {5, false}, {6, false}};
    EXPECT_EQ(plays, expected);
    EXPECT_EQ(Raised("levelCompleteEvent").size(), 6u);
}

TEST_F(LevelManagerTest, NextLevelCountsThroughBonusRoundsForEachDivisor) {
    struct Case {
        int divisor;
        std::vector<int> counters; // the in-play counter after each NextLevel(0); 0: a bonus round
    };
    // The counter starts at 1, and a bonus round follows each normal level that the divisor
    // divides. With 2 the calls give 2, bonus, 3, 4, bonus, 5. With 1 a bonus round follows each
    // normal level, level 1 included. A divisor of 0 turns bonus rounds off and must not be
    // divided by.
    const std::vector<Case> cases{
        {5, {2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 0, 11}},
        {2, {2, 0, 3, 4, 0, 5}},
        {1, {0, 2, 0, 3}},
        {0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divisor);
        // The flag is static, so a value left by an earlier test would shift the whole sequence by
        // one call.
        LevelManager::activeBonusRound = false;
        LoadLevelScene();
        manager->levelBeforeBonusRounds = c.divisor;
        for (int expected : c.counters) {
            manager->NextLevel(0);
            EXPECT_EQ(LevelManager::activeBonusRound, expected == 0);
            // In a bonus round 0 is just a marker in the table, so the counter is left unchecked
            // there.
            if (expected) {
                EXPECT_EQ(manager->currentLevel, expected);
            }
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LevelManagerTest, AHeldLayoutKindHoldsTheBonusFlagWhileTheCounterCountsOn) {
    using Kinds = LevelManager::LayoutKinds;
    struct Case {
        const char* name;
        Kinds kinds;
        int divisor;
        bool flag; // activeBonusRound from the hold on, after every NextLevel too
        // How many times NextLevel runs. The rows are long enough to cross the point where the
        // divisor alone would switch the kind: with divisor 1 and no hold, the very first target
        // would be a bonus round.
        int targets;
    };
    const std::vector<Case> cases{
        {"bonus only, divisor 5", Kinds::BonusOnly, 5, true, 7},
        {"bonus only, no divisor", Kinds::BonusOnly, 0, true, 2},
        {"normal only, divisor 1", Kinds::NormalOnly, 1, false, 3},
        {"normal only, divisor 5", Kinds::NormalOnly, 5, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite value, so the change checked below can come from nowhere but
        // the hold itself, before any scene exists.
        LevelManager::activeBonusRound = !c.flag;
        LevelManager::HoldLayoutKinds(c.kinds);
        EXPECT_EQ(LevelManager::activeBonusRound, c.flag) << "at once, for the first layout";
        LoadLevelScene();
        manager->levelBeforeBonusRounds = c.divisor;
        for (int i = 0; i < c.targets; ++i) {
            manager->NextLevel(0);
            // The label and the flag have to agree after each target, or the player would be told
            // the wrong kind.
            EXPECT_EQ(counter->text == "BONUS", c.flag) << counter->text;
            EXPECT_EQ(LevelManager::activeBonusRound, c.flag);
        }
        EXPECT_EQ(manager->currentLevel, 1 + c.targets) << "every target moves the counter on";
        LoadAgain();
        EXPECT_EQ(LevelManager::activeBonusRound, c.flag) << "a restart keeps the kind";
    }
    // Set to true so that a reset to false would be noticed when the hold is lifted.
    LevelManager::activeBonusRound = true;
    LevelManager::HoldLayoutKinds(Kinds::AsPlayed);
    EXPECT_TRUE(LevelManager::activeBonusRound) << "as played leaves the flag as it stood";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LevelManagerTest, TheCounterAnnouncesTheObjectiveInHandOrABonusRoundNeverASecondLevelNumber) {
    store().SetInt("HasData", 1);
    store().SetInt("MaxObjectives", 4);
    store().SetInt("LevelNumber", 7);
    LevelManager::activeBonusRound = false;
    LoadLevelScene();
    // With a divisor of 2 the second target becomes a bonus round, which puts one in the middle of
    // a four-objective level.
    manager->levelBeforeBonusRounds = 2;
    // Each target as the scene wires it: the counter first, then the objective count.
    std::vector<std::string> texts;
    for (int target = 0; target < 4; ++target) {
        manager->NextLevel(0);
        texts.push_back(counter->text);
        manager->OnObjectivesUpdated(EventPayload::Empty());
        EXPECT_EQ(manager->CounterText(), texts.back()) << "the same whichever answers the target first";
    }
    // The bonus round uses up a place in the count: the third text is 4 / 4, not 3 / 4. The fourth
    // target completes the last objective and leaves the label empty.
    EXPECT_EQ(texts, (std::vector<std::string>{"2 / 4", "BONUS", "4 / 4", ""})) << "nothing once the last objective is done";
    manager->UpdateLevelOnLevelEnd();
    EXPECT_EQ(levelEnd->text, "Level 8") << "the stored level that follows, not the in-play counter";
    store().SetInt("BonusLevel", 1);
    manager->UpdateLevelOnLevelEnd();
    EXPECT_EQ(levelEnd->text, "Level 7") << "a bonus level keeps its number";
}

TEST_F(LevelManagerTest, ABonusLevelAnnouncesItselfAsItStartsAndANormalOneDoesNot) {
    for (bool bonus : {false, true}) {
        SCOPED_TRACE(bonus);
        store().SetInt("BonusLevel", bonus ? 1 : 0);
        LoadLevelScene();
        // Wipes what the load wrote, so any text found later came from the banner.
        counter->text = "";
        manager->bonusLevelBannerTime = 1;
        manager->Play();
        // Set after the scene has loaded and Play has run; a banner on game time would now stand
        // still and fail the check below.
        Time::timeScale = 0; // the pop-up runs on real time
        // Five steps of 0.125 s make 0.625 s. The banner lasts 1 s and changes its text halfway,
        // at 0.5 s.
        Step(5, 0.125f); // past its midpoint
        EXPECT_EQ(counter->text, bonus ? "BONUS LEVEL" : "");
        Time::timeScale = 1;
    }
}

TEST_F(LevelManagerTest, BonusRoundFlagOutlivesTheSceneButTheCounterStartsAgain) {
    LoadLevelScene();
    // Uses the manager's default divisor, under which the fifth target is a bonus round.
    for (int i = 0; i < 5; ++i) manager->NextLevel(0);
    ASSERT_TRUE(LevelManager::activeBonusRound);
    LoadAgain();
    EXPECT_EQ(manager->currentLevel, 1);
    EXPECT_TRUE(LevelManager::activeBonusRound);
    // The first target after the restart ends the bonus round that was carried over and moves the
    // fresh counter from 1 to 2.
    manager->NextLevel(0);
    EXPECT_EQ(manager->currentLevel, 2);
    EXPECT_FALSE(LevelManager::activeBonusRound);
}

// Frames of 1/8 s (exact in binary), at a time scale that must not matter.
class CounterTransitionTest : public LevelManagerTest {
protected:
    void SetUp() override {
        LevelManagerTest::SetUp();
        LoadLevelScene();
        counter->color = c0;
        // A scale other than 1 shows that scaleTransition multiplies the label's own scale: the
        // middle is 2 * 3 = 6, not 3.
        counter->transform().SetLocalScale(Vec3(2.0f));
        manager->colorTransition = mid;
        manager->scaleTransition = 3;
        Time::timeScale = 0;
        // Makes the last frame's real time 0.125 s. A transition takes its first step with that
        // value as soon as it is started, so without this frame the checkpoints would not line up.
        Step(1, kDt);
    }
    static constexpr float kDt = 0.125f;
    const Rgba c0{0.2f, 0.4f, 0.6f, 1.0f};
    const Rgba mid{1.0f, 0.0f, 0.0f, 0.5f};
};

TEST_F(CounterTransitionTest, BlendsOutAndBackOnRealTimeAndChangesTheTextAtTheMidpoint) {
    manager->NextLevel(1.0f); // halves of 0.5 s: four 1/8 s steps each
    // The first step runs inside the call, with the last frame's real time.
    struct Checkpoint {
        float f;       // blend factor of the half
        bool outbound; // first half (towards the middle) or second
        const char* text;
    };
    // Has to outlive the table below, which keeps bare pointers to its characters.
    const std::string next = "2 / " + std::to_string(manager->level.MaxObjectives());
    // The fourth row is the middle itself and still shows the old text; the new one comes with the
    // first step of the way back.
    const std::vector<Checkpoint> expected{{0.25f, true, "Level 1"},    {0.5f, true, "Level 1"},     {0.75f, true, "Level 1"},
                                           {1.0f, true, "Level 1"},     {0.25f, false, next.c_str()}, {0.5f, false, next.c_str()},
                                           {0.75f, false, next.c_str()}, {1.0f, false, next.c_str()}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Checkpoint& e = expected[i];
        // On the way back the factor counts down from the middle: f = 0.25 there means 0.75 of the
        // middle look.
        const float towardsMid = e.outbound ? e.f : 1.0f - e.f;
        EXPECT_NEAR(counter->color.r, c0.r + (mid.r - c0.r) * towardsMid, 1e-6f);
        EXPECT_NEAR(counter->color.a, c0.a + (mid.a - c0.a) * towardsMid, 1e-6f);
        // At the first checkpoint this is 2 + 4 * 0.25 = 3.
        EXPECT_NEAR(counter->transform().localScale().x, 2.0f + (6.0f - 2.0f) * towardsMid, 1e-5f);
        EXPECT_EQ(counter->text, e.text);
        // Steps after checking, because the first row describes the state straight after the call,
        // before another frame has run.
        Step(1, kDt);
    }
    // Leaves with exactly the colour and scale it started with.
    EXPECT_EQ(counter->color, c0);
    EXPECT_EQ(counter->transform().localScale(), Vec3(2.0f));
    EXPECT_EQ(counter->text, next);
}

TEST_F(CounterTransitionTest, ZeroTimeSetsTheTextAtOnceWithoutBlending) {
    store().SetInt("MaxObjectives", 3);
    manager->NextLevel(0);
    // No frame runs between the call and this check, so the text must be set before NextLevel
    // returns.
    EXPECT_EQ(counter->text, "2 / 3");
    EXPECT_EQ(counter->color, c0);
    EXPECT_EQ(counter->transform().localScale(), Vec3(2.0f));
}

TEST_F(CounterTransitionTest, ASecondTransitionReturnsToTheHalfTransformedLook) {
    manager->NextLevel(1.0f);
    Step(1, kDt); // halfway to the middle
    const Rgba half = counter->color;
    const Vec3 halfScale = counter->transform().localScale();
    ASSERT_NE(half, c0);
    // Takes the look it finds, already half blended, as the one to return to. The first transition
    // still returns to c0, but it ends a step earlier, so its result is overwritten.
    manager->NextLevel(1.0f);
    // 1.5 s of real time, longer than the 1 s that each transition takes.
    Step(12, kDt); // both have ended; the later one wins
    EXPECT_EQ(counter->color, half);
    EXPECT_EQ(counter->transform().localScale(), halfScale);
    EXPECT_EQ(counter->text, manager->CounterText()) << "the later one's text";
    // Targets are counted per call, whether or not an earlier transition is still running.
    EXPECT_EQ(manager->targetsReached, 2);
}

TEST_F(CounterTransitionTest, AMissingOrDestroyedLabelLogsAndLeavesTheCounterRunning) {
    manager->NextLevel(1.0f);
    // Pulls the label away while the transition is still using it.
    Destroy(&counter->gameObject());
    Step(10, kDt); // the running transition notices and ends
    EXPECT_TRUE(errors.empty());
    // Starting without a label is what gets logged, unlike losing it halfway. The counter still
    // moves on, from 2 to 3.
    manager->NextLevel(1.0f);
    EXPECT_EQ(manager->currentLevel, 3);
    ASSERT_EQ(errors.size(), 1u);
    // The message has to name the empty field, so that whoever wired the scene can find it.
    EXPECT_NE(errors[0].find("levelCounter"), std::string::npos);

    manager->UpdateLevelOnLevelEnd();
    // The store still holds level 1, since PlayNextPressed was not called. The label shows the
    // level after it, whatever the in-play counter says.
    EXPECT_EQ(levelEnd->text, "Level 2");
    manager->levelCounterLevelEnd = nullptr;
    manager->UpdateLevelOnLevelEnd();
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(LevelManagerTest, SpaceBarRaisesTheObjectiveTestChannelInTheFrameItGoesDown) {
    store().SetInt("HasData", 1);
    store().SetInt("MaxObjectives", 3);
    LoadLevelScene();
    // Wires the test channel back to the manager, so the key press also counts down an objective,
    // from 3 to 2.
    AlsoCall("objectiveUpdateEvent_test", PayloadCall(*manager, "OnObjectivesUpdated"));
    bool down = false;
    // The manager asks this hook for the key instead of reading a real keyboard, which lets the
    // test hold it down for exactly one frame.
    LevelManager::spaceKeyDown = [&down] { return down; };
    Step(3);
    EXPECT_TRUE(Raised("objectiveUpdateEvent_test").empty());
    down = true;
    Step(1);
    down = false;
    Step(2);
    ASSERT_EQ(Raised("objectiveUpdateEvent_test").size(), 1u);
    EXPECT_EQ(Raised("objectiveUpdateEvent_test")[0].Count(), 0u);
    EXPECT_EQ(manager->currentObjectivesCount, 2);
}

// The course of a level through authored wiring: a binding component, the
// carrier's nextLevel channel, the victory bracket and the move on.
TEST_F(LevelManagerTest, ALevelRunsItsCourseThroughWiredChannels) {
    store().SetInt("HasData", 1);
    store().SetInt("MaxObjectives", 2);
    LoadScene([this](World& w) {
        GameObject* o = w.CreateGameObject("Level");
        // Added after the others: the binding still runs first.
        manager = o->AddComponent<LevelManager>();
        counter = w.CreateGameObject("Counter")->AddComponent<Text>();
        manager->levelCounter = counter;
        WireChannels(*manager, kChannels);
        auto* victory = o->AddComponent<VictoryAnimationController>();
        victory->animationTime = 0.5f;
        WireChannels(*victory, {"animationTriggeredEvent", "animationCompletedEvent"});
        auto* trigger = o->AddComponent<GameEventTrigger>();
        auto bind = [&](const std::string& channel, std::vector<CallbackEntry> calls) {
            EventData d;
            d.gameEvent = &Channel(channel);
            // The probe comes first in each response. A handler may raise further channels before
            // it returns, and the journal would list those ahead of their cause if the probe came
            // last.
            d.response.entries.push_back(PayloadCall(Probe(channel), "Receive"));
            for (auto& c : calls) d.response.entries.push_back(c);
            trigger->events.push_back(d);
        };
        // The same order as in a real scene: the counter moves on, then the objective is counted.
        // A time of 0 sets the label within the raise.
        bind("nextLevel", {FloatCall(*manager, "NextLevel", 0.0f), PayloadCall(*manager, "OnObjectivesUpdated")});
        bind("preLevelCompleteEvent", {PayloadCall(*victory, "PreLevelCompleted")});
        bind("animationCompletedEvent", {PlainCall(*manager, "PlayNextPressed")});
        bind("tap", {PlainCall(*manager, "Play")});
    });
    EXPECT_EQ(journal, (std::vector<std::string>{"levelLoadedEvent"}));
    Raise(&Channel("tap"));
    Raise(&Channel("nextLevel"));
    Raise(&Channel("nextLevel"));
    // All of this happens inside the three raises, with no frame in between. The second nextLevel
    // finishes the last objective, which starts the victory animation at once.
    EXPECT_EQ(journal, (std::vector<std::string>{"levelLoadedEvent", "tap", "levelStartedEvent", "nextLevel",
                                                 "progressGameplayEvent", "nextLevel", "preLevelCompleteEvent",
                                                 "animationTriggeredEvent"}));
    EXPECT_EQ(counter->text, "") << "both objectives done: nothing more to announce";
    journal.clear();
    Time::timeScale = 0; // the victory wait runs on real time
    // 0.375 s, still short of the 0.5 s wait. The fourth step reaches it.
    Step(3, 0.125f);
    EXPECT_TRUE(journal.empty());
    Step(1, 0.125f);
    // The end of the animation calls PlayNextPressed through the wiring, so both channels are
    // raised in the same step and the store has moved on to level 2.
    EXPECT_EQ(journal, (std::vector<std::string>{"animationCompletedEvent", "levelCompleteEvent"}));
    EXPECT_EQ(store().GetInt("LevelNumber"), 2);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// What content authors against: the field names with their ranges and the
// operations with the argument each takes.
TEST(LevelFlowBinding, FieldsAndOperationsAreBoundUnderTheirAuthoredNames) {
    const ClassInfo* lm = ClassDB::Find("LevelManager");
    ASSERT_NE(lm, nullptr);
    // The range values are compared only when ranged is set; the zeros in the other rows are
    // fillers.
    struct FieldCase {
        const char* name;
        const char* kind;
        bool ranged;
        double min, max;
    };
    for (const FieldCase& f : std::vector<FieldCase>{{"levelCounter", "ref", false, 0, 0},
                                                     {"levelCounterLevelEnd", "ref", false, 0, 0},
                                                     {"colorTransition", "color", false, 0, 0},
                                                     {"scaleTransition", "float", true, 0, 5},
                                                     {"levelBeforeBonusRounds", "int", true, 0, 10},
                                                     {"bonusLevelBannerTime", "float", true, 0, 5},
                                                     {"level", "struct", false, 0, 0},
                                                     {"dangerMode", "ref", false, 0, 0}}) {
        SCOPED_TRACE(f.name);
        const FieldInfo* info = lm->FindField(f.name);
        ASSERT_NE(info, nullptr);
        // Compares the characters of the two C strings, since the pointers themselves may differ.
        EXPECT_STREQ(info->ops->kind, f.kind);
        EXPECT_EQ(info->range.has, f.ranged);
        if (f.ranged) {
            EXPECT_EQ(info->range.min, f.min);
            EXPECT_EQ(info->range.max, f.max);
        }
    }
    // A field added to the level struct fails this check on purpose: it becomes part of what
    // content can author and needs a line here.
    ASSERT_EQ(Level::Fields().size(), 1u);
    EXPECT_EQ(Level::Fields()[0].name, "bonusLevelRequirement");

    struct OpCase {
        const char* cls;
        const char* name;
        // Part of the lookup along with the name. Changing the argument an operation takes breaks
        // the calls already authored against it, even if its name stays the same.
        ArgKind arg;
    };
    for (const OpCase& op : std::vector<OpCase>{{"LevelManager", "Play", ArgKind::None},
                                                {"LevelManager", "PlayNextPressed", ArgKind::None},
                                                {"LevelManager", "NextLevel", ArgKind::Float},
                                                {"LevelManager", "UpdateLevelOnLevelEnd", ArgKind::None},
                                                {"LevelManager", "OnGameLoaded", ArgKind::Payload},
                                                {"LevelManager", "OnObjectivesUpdated", ArgKind::Payload},
                                                {"VictoryAnimationController", "PreLevelCompleted", ArgKind::Payload}}) {
        SCOPED_TRACE(op.name);
        const ClassInfo* cls = ClassDB::Find(op.cls);
        ASSERT_NE(cls, nullptr);
        EXPECT_NE(cls->FindOperation(op.name, op.arg), nullptr);
    }
}

} // namespace
} // namespace sb::test
