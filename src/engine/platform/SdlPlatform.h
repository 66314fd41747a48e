#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/Platform.h"

struct SDL_Window;

namespace sb {

class GlRenderer;
struct InputEvent;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Spinblade";
    bool vsync = true;
    bool resizable = true;
    // Refuse SDL's invisible drivers (offscreen, dummy) unless SDL_VIDEODRIVER
    // asks for one: SDL falls back to them by itself when there is no display.
    bool needVisible = false;
};

// A real window: SDL2 with an OpenGL ES 3.0 context (desktop GL 3.3 core
// where ES is missing), drawn by a GlRenderer. Mouse button 0 and the first
// finger of a touch screen are the primary pointer; focus changes go to the
// engine; closing the window asks to quit.
class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // False, with the reason, when there is no display or no usable GL.
    bool Open(const WindowOptions& options, std::string& error);
    bool IsGles() const { return gles; }
    // Puts text on the system clipboard; false (with SDL's reason in error) when it cannot.
    // Under X11 the text stays there while the window is open, or as long as a clipboard manager keeps it.
    bool CopyToClipboard(const std::string& text, std::string& error);

    bool PumpEvents(Engine& engine, EventInput& input) override;
    void Present() override;
    RenderSystem* Renderer() override;
    GlRenderer* Gl() { return renderer.get(); }

private:
    void Close();
    void UpdateScreenSize();
    Vec2 ToScreen(int x, int y) const; // window coordinates (y down) to screen pixels (y up)

    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    bool gles = true;
    bool drainFrames = false; // finish each frame before the swap (offscreen driver)
    bool videoStarted = false;
    long long primaryFinger = -1; // SDL finger id of the primary touch
    bool fingerDown = false;
};

} // namespace sb
