#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/input/EventInput.h"
#include "engine/platform/Platform.h"

namespace sb {

class GlRenderer;

// The browser (web builds only): a WebGL2 context on the page's canvas,
// whose drawing buffer is its CSS size times the device pixel ratio (at most
// Module.maxPixelRatio, 2 unless the page says otherwise), and the
// page's touch, mouse, key and visibility events. The first finger down is
// the primary pointer until it lifts, like mouse button 0; a hidden page
// loses focus and lets go of the pointer. The browser shows each frame when
// its frame callback returns, so Present does nothing.
class WebPlatform : public Platform {
public:
    WebPlatform();
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // False, with the reason, when there is no page (node) or no WebGL2.
    bool Open(const std::string& canvas, std::string& error);

    bool PumpEvents(Engine& engine, EventInput& input) override;
    // True while no frame should run: the WebGL context is lost, or the page
    // holds the game (Module.holdGame, a phone turned sideways). Going on hold
    // takes the focus away, which pauses a level; a context given back is
    // rebuilt here (the renderer's GL objects made anew) before it ends.
    bool Suspended();
    void Present() override {}
    RenderSystem* Renderer() override;

private:
    friend struct WebEvents; // the page's event callbacks (html5.h) queue here

    void Queue(const InputEvent& event) { pending.push_back(event); }
    void QueueFocus(bool focused);
    void UpdateScreenSize();
    void Restore();
    Vec2 ToScreen(double cssX, double cssY) const; // canvas CSS pixels (y down) to screen pixels (y up)

    long primaryFinger = -1; // touch identifier of the primary finger
    bool fingerDown = false;

    std::string canvas;
    int context = 0;
    std::unique_ptr<GlRenderer> renderer;
    std::vector<InputEvent> pending;
    std::vector<int> focusChanges; // 1 gained, 0 lost, in order
    double cssWidth = 1, cssHeight = 1;
    bool contextLost = false, contextRestored = false, held = false;
};

} // namespace sb
