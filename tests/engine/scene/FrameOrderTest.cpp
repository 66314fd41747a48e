// Hook order at a scene load and within a frame, and the fixed-step scheduling.
#include <string>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"
#include "support/CaseName.h"

namespace sb::test {
namespace {

// One list shared by the recorders and the renderer stub below, so the order of its lines is the
// order of the calls. It lives as long as the process, hence the clearing in SetUp.
std::vector<std::string> journal;

class Recorder : public Component {
public:
    std::string tag;
    bool endOfFrameOnNextTick = false;

protected:
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void FixedUpdate() override { journal.push_back(tag + ".FixedUpdate"); }
    void Update() override {
        journal.push_back(tag + ".Update");
        if (std::exchange(endOfFrameOnNextTick, false)) StartRoutine(EndOfFrame());
    }
    void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }

private:
    // Runs up to the co_await inside StartRoutine and writes nothing until resumed, so its line
    // marks the end-of-frame phase and not the Update that started it.
    Routine EndOfFrame() {
        co_await WaitEndOfFrame{};
        journal.push_back(tag + ".EndOfFrame");
    }
};

class EarlyRecorder : public Recorder {
    SB_CLASS(EarlyRecorder)
};
SB_REGISTER(EarlyRecorder, Component)
void EarlyRecorder::Bind(ClassBinder<EarlyRecorder>& b) { b.ExecutionOrder(-5); }

class FrameOrderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
        // The tests load this scene as index 0. The tag is set only after AddComponent returns,
        // yet the journal reads a.Awake and not .Awake: the load has to hold the hooks back until
        // this builder is done.
        engine->scenes.AddScene("two", [](World& w) {
            for (const char* tag : {"a", "b"}) w.CreateGameObject(tag)->AddComponent<Recorder>()->tag = tag;
            return true;
        });
    }
    // Moves the lines out and leaves the journal empty, so an expectation sees only what came
    // since the last Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

TEST_F(FrameOrderTest, SceneLoadRunsCreationAndEnableForAllBeforeAnyFirstRun) {
    ASSERT_TRUE(engine->scenes.LoadSceneNow(world(), 0));
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    // 0.02 s real: exactly one fixed step comes first, so first run precedes the physics tick.
    Step(1, 0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                                "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(FrameOrderTest, EndOfFrameRoutinesRunAfterLateTicks) {
    engine->scenes.LoadSceneNow(world(), 0);
    // This frame gets both Start calls over with, and Take drops them. Its length of 0 s adds no
    // fixed step, which keeps FixedUpdate out of the list compared below.
    Step(1, 0.0f);
    Take();
    world().Find("a")->GetComponent<Recorder>()->endOfFrameOnNextTick = true;
    Step(1, 0.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.EndOfFrame"}));
}

TEST_F(FrameOrderTest, ReloadDestroysOldSceneThenNotifiesAfterCreation) {
    engine->scenes.LoadSceneNow(world(), 0);
    Step(1, 0.0f);
    std::vector<std::string> atNotice;
    // Copies the journal instead of taking it. The copy equals the whole frame's lines only if the
    // notice comes after b.OnEnable and no hook runs after it.
    engine->scenes.AddLoadedListener([&](int index) { atNotice = journal; });
    Take();
    engine->scenes.LoadScene(0);
    EXPECT_TRUE(journal.empty()) << "a load waits for the end of the frame";
    Step(1, 0.0f);
    // The old scene gets its full Update and LateUpdate first; then a is disabled and destroyed
    // before b is touched, and only after both are gone does the new a wake.
    std::vector<std::string> expected{"a.Update",  "b.Update",    "a.LateUpdate", "b.LateUpdate", "a.OnDisable",
                                      "a.OnDestroy", "b.OnDisable", "b.OnDestroy",  "a.Awake",      "a.OnEnable",
                                      "b.Awake",   "b.OnEnable"};
    EXPECT_EQ(Take(), expected);
    EXPECT_EQ(atNotice, expected);
}

// Notes in the journal when the renderer is told of a scene load.
struct LoadNoticeRenderer final : RenderSystem {
    void Draw(World&) override {}
    void DrawImmediate() override {}
    void SceneLoaded() override { journal.push_back("renderer.SceneLoaded"); }
};

TEST_F(FrameOrderTest, TheRendererHearsOfASceneLoadAfterTheNewSceneIsUpAndOnlyThen) {
    LoadNoticeRenderer renderer;
    engine->renderer = &renderer;
    engine->scenes.LoadSceneNow(world(), 0);
    Step(1, 0.0f);
    Take();
    engine->scenes.LoadScene(0);
    Step(1, 0.0f);
    const std::vector<std::string> frame = Take();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.back(), "renderer.SceneLoaded");
    EXPECT_EQ(frame[frame.size() - 2], "b.OnEnable");
    Step(2, 0.0f); // frames without a load say nothing
    for (const std::string& line : Take()) EXPECT_NE(line, "renderer.SceneLoaded");
    engine->renderer = nullptr;
}

TEST_F(FrameOrderTest, CreationHooksFollowExecutionOrder) {
    // A type bound with an earlier execution order wakes first, whatever its place in the scene.
    engine->scenes.AddScene("ordered", [](World& w) {
        w.CreateGameObject("late")->AddComponent<Recorder>()->tag = "late";
        w.CreateGameObject("early")->AddComponent<EarlyRecorder>()->tag = "early";
        return true;
    });
    engine->scenes.LoadSceneNow(world(), 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable"}));
}

struct StepCase {
    float timeScale;
    float frameDt;
    int frames;
    int expectedFixedSteps;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << "scale " << c.timeScale << " frames of " << c.frameDt << " s x" << c.frames; }
};

class FixedStepScheduling : public EngineFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepScheduling, StepsFollowTheScaledClock) {
    const StepCase& c = GetParam();
    Time::timeScale = c.timeScale;
    int total = 0;
    for (int i = 0; i < c.frames; ++i) {
        engine->Frame(c.frameDt);
        // The count is per frame, and a 1/60 s frame is shorter than a 0.02 s step, so some frames
        // add 0; only the sum can be compared.
        total += engine->LastFixedSteps();
    }
    EXPECT_EQ(total, c.expectedFixedSteps);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedStepScheduling,
                         ::testing::Values(StepCase{1.0f, 1.0f / 60, 60, 50},  // 1 s of 0.02 s steps
                                           StepCase{0.2f, 1.0f / 60, 60, 10},  // five times fewer per real second
                                           StepCase{0.0f, 1.0f / 60, 60, 0},   // frozen
                                           StepCase{1.0f, 1.0f, 3, 50},        // each long frame is cut to 1/3 s
                                           StepCase{2.0f, 0.01f, 10, 10}), ::sb::test::NamedByPrint());    // the step length stays 0.02 s

// A 5 s frame at scale 1: the cut applies to the scaled clock and to deltaTime, 1/3 s each, while
// the unscaled clock takes all 5 s.
TEST_F(EngineFixture, LongFrameAdvancesScaledClockByAtMostAThirdOfASecond) {
    engine->Frame(5.0f);
    EXPECT_NEAR(Time::time, 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::unscaledTime, 5.0, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime, 1.0f / 3.0f);
}

} // namespace
} // namespace sb::test
