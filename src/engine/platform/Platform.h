#pragma once

namespace sb {

class Engine;
class EventInput;
class RenderSystem;

// What the main loop needs from the machine: events in, frames out.
class Platform {
public:
    virtual ~Platform() = default;
    // Hands window events to the input and the engine (focus notices); false
    // once the user has asked to quit.
    virtual bool PumpEvents(Engine& engine, EventInput& input) = 0;
    // Shows the frame just drawn.
    virtual void Present() = 0;
    // The drawing for this platform; null when it draws nothing.
    virtual RenderSystem* Renderer() = 0;
};

// No window, no drawing: headless runs and tests.
class NullPlatform : public Platform {
public:
    bool PumpEvents(Engine&, EventInput&) override { return !quitRequested; }
    void Present() override {}
    RenderSystem* Renderer() override { return nullptr; }
    void RequestQuit() { quitRequested = true; }

private:
    bool quitRequested = false;
};

} // namespace sb
