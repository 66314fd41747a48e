/*
 * Opens an SDL window with a GL context, turns SDL events into engine input and shows finished
 * frames. Open builds everything in order (video, window and context, screen size, renderer), and
 * Close undoes it, also after a failure partway. PumpEvents converts mouse and touch positions to
 * Screen pixels with y up, so the size kept by UpdateScreenSize must be current before positions
 * are converted. One finger at a time acts as the pointer, tracked by fingerDown and primaryFinger
 * across calls.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/EventInput.h"
#include "engine/platform/Screen.h"
#include "engine/render/GlRenderer.h"

namespace sb {
namespace {
Key MapKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_p: return Key::P;
    case SDLK_r: return Key::R;
    default: return Key::None;
    }
}

// Makes a window and context for one GL flavour. SDL takes the GL attributes into account when it
// creates the window, so they are set first and each attempt gets a new window. On failure the
// window is destroyed and both pointers are null, ready for the next attempt.
bool TryContext(SDL_Window*& window, void*& context, const WindowOptions& o, bool es, std::string& why) {
    // Clears what an earlier attempt asked for, so the ES settings do not leak into the desktop
    // one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window) {
        why = SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        why = SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}
} // namespace

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() { Close(); }

// Tears down in reverse order of Open. Handles and flags are reset along the way, so it can run on
// a half-opened platform or twice in a row.
void SdlPlatform::Close() {
    renderer.reset(); // its GL objects go while the context is still current
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
}

bool SdlPlatform::Open(const WindowOptions& o, std::string& error) {
    // Opening again starts from nothing; the old window, context and renderer are gone even if
    // this attempt fails.
    Close();
    // Touches arrive as touches; the mouse events SDL would make of them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video did not start: ") + SDL_GetError();
        return false;
    }
    videoStarted = true;
    // SDL returns null when no video driver is active, and a std::string must not be built from
    // null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (o.needVisible && (driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        error = "SDL fell back to its " + driver + " driver";
        Close();
        return false;
    }
    std::string esWhy, coreWhy;
    // Remembers which flavour succeeded, because the renderer's Init below is told which one it
    // runs on.
    gles = true;
    if (!TryContext(window, context, o, true, esWhy)) {
        gles = false;
        if (!TryContext(window, context, o, false, coreWhy)) {
            error = "no OpenGL ES 3.0 context (" + esWhy + ") and no OpenGL 3.3 core context (" + coreWhy + ")";
            Close();
            return false;
        }
    }
    SDL_GL_MakeCurrent(window, context);
    // A driver may refuse vsync; the swap interval is then set to 0 explicitly, so swaps do not
    // wait.
    if (o.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    UpdateScreenSize();
    drainFrames = driver == "offscreen";
    // Created only now because Init needs a current context.
    renderer = std::make_unique<GlRenderer>();
    std::string why;
    if (!renderer->Init(gles, why)) {
        error = "cannot set up drawing: " + why;
        Close();
        return false;
    }
    Log::Info("Window " + std::to_string(Screen::width()) + " x " + std::to_string(Screen::height()) + " with " +
              (gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " (" + driver + ")");
    return true;
}

void SdlPlatform::UpdateScreenSize() {
    // The drawable size is in pixels and on a high-DPI display can exceed the window size, which
    // ToScreen corrects for.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    Screen::SetSize(w, h);
}

// With a 540 x 960 window and a 1080 x 1920 drawable both scales are 2, so (100, 200) becomes
// (200, 1920 - 400) = (200, 1520). The max with 1 keeps a window of zero size from dividing by
// zero.
Vec2 SdlPlatform::ToScreen(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(Screen::height()) / static_cast<float>(std::max(1, wh));
    return Vec2(static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy);
}

bool SdlPlatform::PumpEvents(Engine& engine, EventInput& input) {
    // Without an open window the main loop ends before its first frame.
    if (!window) return false;
    SDL_Event e;
    // A quit does not break off the polling: events queued behind it are still handled, and false
    // is returned at the end.
    bool keepGoing = true;
    while (SDL_PollEvent(&e)) {
        InputEvent in;
        switch (e.type) {
        case SDL_QUIT: keepGoing = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetApplicationFocus(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                engine.SetApplicationFocus(false);
                // A press cannot go on without the window; let it go where it is.
                in.type = InputEvent::Type::Release;
                in.position = Input::PointerPosition();
                input.Push(in);
                // Forgetting the finger makes its later motion and lift events drop out below, so
                // the press is not released twice.
                fingerDown = false;
            }
            // SDL sends this for resizes by the user and by the program alike.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes from touches are dropped here as well, or one tap could
            // press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            in.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::Press : InputEvent::Type::Release;
            in.position = ToScreen(e.button.x, e.button.y);
            input.Push(in);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.type = InputEvent::Type::Move;
            in.position = ToScreen(e.motion.x, e.motion.y);
            input.Push(in);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only the first finger down is followed until it lifts.
            if (e.type == SDL_FINGERDOWN && !fingerDown) {
                // A second finger is ignored for its whole stay: once the first lifts, fingerDown
                // is false and the second's motion still fails the test below. Only a new touch
                // takes over.
                fingerDown = true;
                primaryFinger = e.tfinger.fingerId;
            } else if (!fingerDown || e.tfinger.fingerId != primaryFinger) {
                break;
            }
            in.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::Press : e.type == SDL_FINGERUP ? InputEvent::Type::Release : InputEvent::Type::Move;
            // SDL gives touches as fractions of the window with y down, so (0.25, 0.1) on 540 x
            // 960 becomes (135, 864) without going through ToScreen.
            in.position = Vec2(e.tfinger.x, 1.0f - e.tfinger.y) * Screen::size();
            in.fingerId = 0;
            if (e.type == SDL_FINGERUP) fingerDown = false;
            input.Push(in);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key yields one KeyDown and one KeyUp, without the system's auto-repeats in
            // between.
            if (e.key.repeat) break;
            in.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            in.key = MapKey(e.key.keysym.sym);
            if (in.key != Key::None) input.Push(in);
            break;
        default: break;
        }
    }
    return keepGoing;
}

void SdlPlatform::Present() {
    if (!window) return;
    // The offscreen driver has no display to pace it: queued frames pile up in
    // the driver without end. Finishing each one keeps memory flat.
    if (drainFrames && renderer) renderer->Finish();
    SDL_GL_SwapWindow(window);
}

// Null until Open succeeds and after Close. The platform keeps ownership, so a pointer taken
// earlier dangles once the window is closed or reopened.
RenderSystem* SdlPlatform::Renderer() { return renderer.get(); }

bool SdlPlatform::CopyToClipboard(const std::string& text, std::string& error) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

} // namespace sb
