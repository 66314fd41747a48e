#include "engine/Engine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/PhysicsInterpolation.h"
#include "engine/ui/ImmediateGui.h"

namespace sb {
namespace {
Engine* current = nullptr;
// Every engine alive, newest last. An engine made and gone while another lives (a run
// replayed in a world of its own before the game's) hands the current place back to the
// newest one left, not to nobody: that one's tweens, sound and world go on being found.
std::vector<Engine*> live;
} // namespace

Engine::Engine() {
    Time::Reset();
    live.push_back(this);
    current = this;
    TweenSystem::SetCurrent(&tweens);
    Audio::SetCurrent(&audio);
}

Engine::~Engine() {
    world.Clear();
    tweens.Clear();
    std::erase(live, this);
    if (current != this) return;
    current = live.empty() ? nullptr : live.back();
    TweenSystem::SetCurrent(current ? &current->tweens : nullptr);
    Audio::SetCurrent(current ? &current->audio : nullptr);
}

Engine* Engine::Current() { return current; }

void Engine::MakeCurrent() {
    current = this;
    TweenSystem::SetCurrent(&tweens);
    Audio::SetCurrent(&audio);
    world.MakeCurrent();
    scenes.MakeCurrent();
}

void Engine::SetApplicationFocus(bool hasFocus) { pendingFocus = hasFocus ? 1 : 0; }

void Engine::FixedStep() {
    // 1. Physics ticks, the physics engine's step, contacts and triggers,
    //    then routines waiting for the physics step. Interpolated objects keep
    //    their poses from either side of the step for drawing.
    PhysicsInterpolation::BeginFixedStep();
    world.FixedTick();
    if (physics) physics->Step(Time::fixedDeltaTime);
    if (physics) physics->DispatchNotifications();
    world.Routines().ResumeFixedStep();
    PhysicsInterpolation::EndFixedStep();
}

void Engine::Frame(float realDeltaTime) {
    // Scheduling: the scaled frame is min(real frame, maximum) × time scale, and a
    // fixed step runs while the fixed clock plus one step is not past the scaled clock.
    realDeltaTime = std::max(0.0f, realDeltaTime);
    Time::unscaledDeltaTime = realDeltaTime;
    Time::unscaledTime += realDeltaTime;
    const float scaled = std::min(realDeltaTime, Time::maximumDeltaTime) * std::max(0.0f, Time::timeScale);
    const double frameTime = Time::time + scaled;
    ++Time::frameCount;

    // 1. Fixed steps.
    lastFixedSteps = 0;
    Time::inFixedStep = true;
    while (Time::fixedDeltaTime > 0 && Time::fixedTime + Time::fixedDeltaTime <= frameTime + 1e-9) {
        if (lastFixedSteps == Time::maxFixedStepsPerFrame) {
            Time::fixedTime = frameTime; // drop the rest of a long stall
            break;
        }
        Time::fixedTime += Time::fixedDeltaTime;
        Time::time = Time::fixedTime;
        Time::deltaTime = Time::fixedDeltaTime;
        FixedStep();
        ++lastFixedSteps;
    }
    Time::inFixedStep = false;
    Time::time = frameTime;
    Time::deltaTime = scaled;

    if (pendingFocus >= 0) {
        focus = pendingFocus == 1;
        pendingFocus = -1;
        world.SendApplicationFocus(focus);
    }
    // 2. Input.
    if (input) input->BeginFrame();
    // 3. Frame ticks (first-run hooks of new components come just before).
    world.Tick();
    //    Then running tweens advance by the frame's scaled time.
    tweens.Step(Time::deltaTime);
    // 4. Routines waiting for the next frame or for seconds.
    world.Routines().ResumeFrame();
    // 5. Late frame ticks.
    world.LateTick();
    //    Then sound: fades and finished voices, on real time (a pause still fades out).
    audio.Update(realDeltaTime);
    // 6. Drawing (interpolated objects at their drawn poses, the physics poses put
    //    back right after) and the immediate-mode interface pass.
    ImmediateGui::Clear();
    if (renderer) {
        PhysicsInterpolation::ApplyDrawPoses();
        renderer->Draw(world);
        PhysicsInterpolation::RestorePhysicsPoses();
    }
    world.GuiPass();
    if (renderer) renderer->DrawImmediate();
    // 7. Routines waiting for the end of the frame.
    world.Routines().ResumeEndOfFrame();
    // 8. Deferred destruction, then a scene load if one was asked for.
    world.ProcessDestroyQueue();
    if (scenes.ProcessPendingLoad(world) && renderer) renderer->SceneLoaded();
}

} // namespace sb
