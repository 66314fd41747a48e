#include "engine/platform/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/GlRenderer.h"

namespace sb {
namespace {

Key MapKey(const char* key) {
    struct Name {
        const char* name;
        Key key;
    };
    // KeyboardEvent.key values.
    static constexpr Name kNames[] = {
        {" ", Key::Space},       {"Escape", Key::Escape},        {"Enter", Key::Return},   {"Backspace", Key::Backspace},
        {"Tab", Key::Tab},       {"ArrowLeft", Key::Left},       {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down}, {"p", Key::P}, {"P", Key::P}, {"r", Key::R}, {"R", Key::R},
    };
    for (const Name& n : kNames)
        if (std::strcmp(key, n.name) == 0) return n.key;
    return Key::None;
}

WebPlatform& Self(void* user) { return *static_cast<WebPlatform*>(user); }

} // namespace

// PumpEvents hands what these queue to the input and the engine.
struct WebEvents {
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        WebPlatform& p = Self(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            // Only the first finger down is followed until it lifts.
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !p.fingerDown) {
                p.fingerDown = true;
                p.primaryFinger = t.identifier;
            } else if (!p.fingerDown || t.identifier != p.primaryFinger) {
                continue;
            }
            InputEvent in;
            const bool up = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
            in.type = type == EMSCRIPTEN_EVENT_TOUCHSTART ? InputEvent::Type::Press : up ? InputEvent::Type::Release : InputEvent::Type::Move;
            in.position = p.ToScreen(t.targetX, t.targetY);
            if (up) p.fingerDown = false;
            p.Queue(in);
        }
        return EM_TRUE; // no scrolling, zooming or mouse events made of touches
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        WebPlatform& p = Self(user);
        InputEvent in;
        in.position = p.ToScreen(e->targetX, e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            in.type = InputEvent::Type::Move;
        } else {
            if (e->button != 0) return EM_FALSE;
            in.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::Type::Press : InputEvent::Type::Release;
        }
        p.Queue(in);
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
        if (e->repeat) return EM_FALSE;
        InputEvent in;
        in.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        in.key = MapKey(e->key);
        if (in.key == Key::None) return EM_FALSE;
        Self(user).Queue(in);
        return EM_TRUE;
    }

    // The browser gives a lost context back only when the loss is accepted (true).
    static EM_BOOL OnContextLost(int, const void*, void* user) {
        WebPlatform& p = Self(user);
        if (!p.contextLost) Log::Info("WebGL context lost: the game waits for it");
        p.contextLost = true;
        p.contextRestored = false;
        p.QueueFocus(false);
        return EM_TRUE;
    }

    static EM_BOOL OnContextRestored(int, const void*, void* user) {
        Self(user).contextRestored = true;
        return EM_TRUE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        Self(user).QueueFocus(!e->hidden);
        // A hidden page is heard no more; the mixer's clocks run on.
        if (Audio* audio = Audio::Current()) audio->SetSuspended(e->hidden);
        return EM_FALSE;
    }
};

WebPlatform::WebPlatform() { pending.reserve(64); }

WebPlatform::~WebPlatform() {
    if (context <= 0) return;
    renderer.reset(); // its GL objects go while the context is still current
    emscripten_webgl_destroy_context(context);
}

bool WebPlatform::Open(const std::string& selector, std::string& error) {
    const bool page = EM_ASM_INT({ return typeof document !== 'undefined' && !!document.querySelector(UTF8ToString($0)); }, selector.c_str());
    if (!page) {
        error = "no page with a canvas " + selector;
        return false;
    }
    canvas = selector;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = EM_TRUE;
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // Screenshots of the canvas (the browser check) read the last frame.
    attributes.preserveDrawingBuffer = EM_TRUE;
    context = emscripten_webgl_create_context(canvas.c_str(), &attributes);
    if (context <= 0) {
        error = "no WebGL2 context (" + std::to_string(context) + ")";
        return false;
    }
    emscripten_webgl_make_context_current(context);
    UpdateScreenSize();
    renderer = std::make_unique<GlRenderer>();
    std::string why;
    if (!renderer->Init(true, why)) {
        error = "cannot set up drawing: " + why;
        return false;
    }
    // A phone's browser draws at its display's pace on whatever it has: the 3D scene's
    // scale follows the frame times, changed between levels.
    renderer->ChooseSceneScale(true);
    const char* c = canvas.c_str();
    emscripten_set_touchstart_callback(c, this, EM_TRUE, WebEvents::OnTouch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, WebEvents::OnTouch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, WebEvents::OnTouch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, WebEvents::OnTouch);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, WebEvents::OnMouse);
    emscripten_set_mouseup_callback(c, this, EM_TRUE, WebEvents::OnMouse);
    emscripten_set_mousemove_callback(c, this, EM_TRUE, WebEvents::OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, WebEvents::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, WebEvents::OnKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, WebEvents::OnVisibility);
    emscripten_set_webglcontextlost_callback(c, this, EM_TRUE, WebEvents::OnContextLost);
    emscripten_set_webglcontextrestored_callback(c, this, EM_TRUE, WebEvents::OnContextRestored);
    Log::Info("Canvas " + std::to_string(Screen::width()) + " x " + std::to_string(Screen::height()) + " with WebGL2");
    return true;
}

void WebPlatform::UpdateScreenSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas.c_str(), &w, &h);
    cssWidth = std::max(1.0, w);
    cssHeight = std::max(1.0, h);
    // Past twice the CSS pixels the picture is no sharper to the eye but the
    // fill costs more than a phone's frame: a software renderer at 3 drops to
    // about 50 frames a second.
    const double cap = EM_ASM_DOUBLE({ return Module['maxPixelRatio'] > 0 ? Module['maxPixelRatio'] : 2; });
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), cap);
    const int pw = static_cast<int>(std::lround(cssWidth * ratio));
    const int ph = static_cast<int>(std::lround(cssHeight * ratio));
    // The canvas's own size too, not only what Screen holds: a first size equal to
    // Screen's default (360 x 640 CSS pixels at 1.5) would otherwise leave the canvas at
    // the browser's 300 x 150 while the game draws for 540 x 960.
    int canvasWidth = 0, canvasHeight = 0;
    emscripten_get_canvas_element_size(canvas.c_str(), &canvasWidth, &canvasHeight);
    if (pw == Screen::width() && ph == Screen::height() && pw == canvasWidth && ph == canvasHeight) return;
    emscripten_set_canvas_element_size(canvas.c_str(), pw, ph);
    Screen::SetSize(pw, ph);
}

Vec2 WebPlatform::ToScreen(double x, double y) const {
    const double sx = Screen::width() / cssWidth, sy = Screen::height() / cssHeight;
    return Vec2(static_cast<float>(x * sx), static_cast<float>(Screen::height() - y * sy));
}

void WebPlatform::QueueFocus(bool focused) {
    focusChanges.push_back(focused ? 1 : 0);
    if (focused) return;
    // A press cannot go on in a hidden page; let it go where it is.
    InputEvent in;
    in.type = InputEvent::Type::Release;
    in.position = Input::PointerPosition();
    Queue(in);
    fingerDown = false;
}

bool WebPlatform::PumpEvents(Engine& engine, EventInput& input) {
    if (context <= 0) return false;
    UpdateScreenSize(); // the page rotated or resized
    for (int focused : focusChanges) engine.SetApplicationFocus(focused != 0);
    focusChanges.clear();
    for (const InputEvent& e : pending) input.Push(e);
    pending.clear();
    return true;
}

bool WebPlatform::Suspended() {
    const bool hold = EM_ASM_INT({ return Module['holdGame'] ? 1 : 0; }) != 0;
    if (hold && !held) QueueFocus(false);
    held = hold;
    if (contextLost && contextRestored) Restore();
    return contextLost || held;
}

void WebPlatform::Restore() {
    contextRestored = false;
    emscripten_webgl_make_context_current(context);
    std::string why;
    if (!renderer->Rebuild(why, true)) {
        Log::Error("WebGL context restored, but drawing cannot be set up again: " + why);
        return; // stays lost: a later restore may do better
    }
    contextLost = false;
    Log::Info("WebGL context restored: drawing again");
}

RenderSystem* WebPlatform::Renderer() { return renderer.get(); }

} // namespace sb
