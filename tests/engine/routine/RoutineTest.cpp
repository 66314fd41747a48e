// Routines: first step inside the start call, each wait resumes in its phase
// and on its clock, and a routine never outlives its owner.
#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class Runner : public Component {
public:
    std::vector<std::string> log;
    int steps = 0;

    Routine Seconds(float s) {
        log.push_back("begin");
        co_await WaitSeconds{s};
        log.push_back("scaled");
    }
    Routine RealSeconds(float s) {
        co_await WaitRealSeconds{s};
        log.push_back("real");
    }
    Routine Count() {
        for (;;) {
            ++steps;
            co_await WaitNextFrame{};
        }
    }
    Routine AfterPhysics() {
        co_await WaitFixedStep{};
        log.push_back("fixed@" + std::to_string(physicsTicks));
    }
    Routine StopsItself() {
        log.push_back("one");
        StopAllRoutines();
        co_await WaitNextFrame{};
        log.push_back("never");
    }
    Routine Spawner() {
        // Starting more routines while routines are resumed must be safe.
        for (int i = 0; i < 300; ++i) StartRoutine(Count());
        co_await WaitNextFrame{};
        log.push_back("spawned");
    }
    Routine Named(std::string name) {
        log.push_back(name + " start");
        co_await WaitEndOfFrame{};
        log.push_back(name);
    }
    Routine Throws() {
        co_await WaitNextFrame{};
        throw std::runtime_error("boom");
    }
    int physicsTicks = 0;

protected:
    void FixedUpdate() override { ++physicsTicks; }
};

class RoutineTest : public EngineFixture {
protected:
    Runner* MakeRunner() {
        auto* r = Make("runner")->AddComponent<Runner>();
        return r;
    }
    int Running() { return world().Routines().RunningCount(); }
};

TEST_F(RoutineTest, FirstStepRunsInsideStart) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->Seconds(1));
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
}

TEST_F(RoutineTest, ScaledAndRealWaitsAtReducedAndFrozenTimeScale) {
    Runner* r = MakeRunner();
    Time::timeScale = 0.2f;
    r->StartRoutine(r->Seconds(1.0f));
    r->StartRoutine(r->RealSeconds(1.0f));
    StepSeconds(1.05f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "real"})) << "1 real second is only 0.2 scaled";
    StepSeconds(4.0f);
    EXPECT_EQ(r->log.back(), "scaled");

    r->log.clear();
    Time::timeScale = 0.0f;
    r->StartRoutine(r->Seconds(0.0f));
    r->StartRoutine(r->RealSeconds(0.5f));
    StepSeconds(10.0f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "real"})) << "no scaled wait resumes at time scale 0";
}

TEST_F(RoutineTest, FixedStepWaitResumesAfterThePhysicsTick) {
    Runner* r = MakeRunner();
    Step(1, 0.0f); // first run
    r->StartRoutine(r->AfterPhysics());
    Step(1, 0.02f);
    EXPECT_EQ(r->log, std::vector<std::string>{"fixed@1"});
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->Count());
    Step(5);
    EXPECT_EQ(r->steps, 6);
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwner) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->Count());
    r->StartRoutine(r->Seconds(0.5f));
    GameObject* o = &r->gameObject();
    Destroy(o);
    EXPECT_EQ(Running(), 2) << "destruction waits for the end of the frame";
    Step(1);
    EXPECT_EQ(Running(), 0);
    Step(60); // a stale resume would touch freed memory (ASan build)
}

TEST_F(RoutineTest, DeactivatingStopsRoutinesButDisablingDoesNot) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->Count());
    r->SetEnabled(false);
    Step(2);
    EXPECT_EQ(r->steps, 3);
    r->gameObject().SetActive(false);
    Step(2);
    EXPECT_EQ(r->steps, 3);
    EXPECT_EQ(Running(), 0);
}

TEST_F(RoutineTest, StoppingItselfAndStartingManyWhileResumingAreSafe) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->StopsItself());
    r->StartRoutine(r->Spawner());
    Step(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"one", "spawned"}));
    EXPECT_EQ(Running(), 300);
    r->StopAllRoutines();
    EXPECT_EQ(Running(), 0);
}

TEST_F(RoutineTest, RoutinesReadyTogetherResumeInTheOrderTheirWaitsBegan) {
    Runner* r = MakeRunner();
    RoutineHandle first = r->StartRoutine(r->Count());
    r->StartRoutine(r->Named("b"));
    r->StopRoutine(first); // its slot, ahead of b's, goes to the next routine
    r->StartRoutine(r->Named("c"));
    r->log.clear();
    Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"b", "c"}));
}

// A phase nobody waits for is skipped without a look through the routines, and the
// look ends at the last routine waiting for it: a wait for the end of the frame begun
// after the others of its kind ended or were stopped, behind a routine waiting for the
// next frame, still resumes there, once.
TEST_F(RoutineTest, AnEndOfFrameWaitResumesThereAfterTheOthersOfItsKindAreGone) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->Named("ended"));
    Step();
    r->StopRoutine(r->StartRoutine(r->Named("stopped")));
    r->StartRoutine(r->Named("owner stopped"));
    r->StopAllRoutines();
    Step();
    r->log.clear();
    r->StartRoutine(r->Count()); // takes a freed slot; waits for the next frame meanwhile
    r->StartRoutine(r->Named("last"));
    Step(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"last start", "last"}));
    EXPECT_EQ(Running(), 1);
}

TEST_F(RoutineTest, AThrowingRoutineEndsAloneWithALogLine) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->Throws());
    r->StartRoutine(r->Count());
    Step(2);
    EXPECT_TRUE(Logged("boom"));
    EXPECT_EQ(Running(), 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    Runner* r = MakeRunner();
    r->gameObject().SetActive(false);
    EXPECT_FALSE(r->StartRoutine(r->Count()));
    EXPECT_EQ(errors.size(), 1u);
}


// A four-step loop of next-frame waits started at frame 8 from one phase of the
// frame: whatever the phase, it logs frames 8, 9, 10, 11.
enum class StartPhase { PhysicsTick, FrameTick, LateTick, EndOfFrame };
void PrintTo(StartPhase p, std::ostream* os) {
    const char* names[] = {"PhysicsTick", "FrameTick", "LateTick", "EndOfFrame"};
    *os << names[static_cast<int>(p)];
}

class PhaseStarter : public Component {
public:
    StartPhase phase = StartPhase::FrameTick;
    std::vector<int64_t> frames;

    Routine Loop(bool atEndOfFrame) {
        if (atEndOfFrame) co_await WaitEndOfFrame{};
        for (int i = 0; i < 4; ++i) {
            frames.push_back(Time::frameCount);
            if (i < 3) co_await WaitNextFrame{};
        }
    }

protected:
    void FixedUpdate() override { Begin(StartPhase::PhysicsTick); }
    void Update() override {
        Begin(StartPhase::FrameTick);
        Begin(StartPhase::EndOfFrame);
    }
    void LateUpdate() override { Begin(StartPhase::LateTick); }

private:
    void Begin(StartPhase from) {
        if (from != phase || started || Time::frameCount != 8) return;
        started = true;
        StartRoutine(Loop(from == StartPhase::EndOfFrame));
    }
    bool started = false;
};

std::string PhaseName(const ::testing::TestParamInfo<StartPhase>& info) {
    static const char* const names[] = {"PhysicsTick", "FrameTick", "LateTick", "EndOfFrame"};
    return names[static_cast<int>(info.param)];
}

class NextFrameFromEachPhase : public RoutineTest, public ::testing::WithParamInterface<StartPhase> {};

TEST_P(NextFrameFromEachPhase, ResumesInTheFollowingFrames) {
    auto* starter = Make("starter")->AddComponent<PhaseStarter>();
    starter->phase = GetParam();
    Step(12);
    EXPECT_EQ(starter->frames, (std::vector<int64_t>{8, 9, 10, 11}));
}

INSTANTIATE_TEST_SUITE_P(Phases, NextFrameFromEachPhase,
                         ::testing::Values(StartPhase::PhysicsTick, StartPhase::FrameTick, StartPhase::LateTick,
                                           StartPhase::EndOfFrame),
                         PhaseName);

} // namespace
} // namespace sb::test
