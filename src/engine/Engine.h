#pragma once
#include "engine/audio/Audio.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"

namespace sb {

// What the frame asks of the physics engine, the input and the drawing.
// Each is optional: a headless test runs without drawing, say.
class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    // One physics engine step of dt scaled seconds; bodies written back to transforms.
    virtual void Step(float dt) = 0;
    // Contact and trigger notifications of the step just taken.
    virtual void DispatchNotifications() = 0;
};

class InputSystem {
public:
    virtual ~InputSystem() = default;
    // Brings the pointer and key states up to this frame.
    virtual void BeginFrame() = 0;
};

class RenderSystem {
public:
    virtual ~RenderSystem() = default;
    // Draws the scene and the interface toolkit's canvases.
    virtual void Draw(World& world) = 0;
    // Draws the labels of the immediate-mode pass (ImmediateGui), after the scene.
    virtual void DrawImmediate() = 0;
    // A scene was loaded at the end of the frame (between levels): the one moment a
    // renderer may change how it draws without the player seeing it happen mid-play.
    virtual void SceneLoaded() {}
};

// Owns the world and the scene list and runs the frame.
class Engine {
public:
    Engine();
    ~Engine();

    static Engine* Current();
    // This engine, its world, scenes, tweens and mixer the process's current ones again: an
    // engine made meanwhile (a hidden replay) took them over, and its world cleared the scheduler.
    void MakeCurrent();

    World world;
    SceneManager scenes;
    // Position tweens, stepped once per frame after the frame ticks.
    TweenSystem tweens;
    // The mixer; its fades and finished sounds advance once a frame on real time.
    Audio audio;
    PhysicsSystem* physics = nullptr;
    InputSystem* input = nullptr;
    RenderSystem* renderer = nullptr;

    // One frame of realDeltaTime seconds of real time. The frame order lives here.
    void Frame(float realDeltaTime);

    // Focus gained or lost: components hear it at the next frame, before input.
    void SetApplicationFocus(bool hasFocus);
    bool HasFocus() const { return focus; }

    // Fixed steps the last frame ran (tests check the scheduling with it).
    int LastFixedSteps() const { return lastFixedSteps; }

private:
    void FixedStep();

    int lastFixedSteps = 0;
    bool focus = true;
    int pendingFocus = -1;
};

} // namespace sb
