#include "platform/backend/web/WebApp.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PauseRequest.h"
#include "platform/render/gl/Gl.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

// A longer frame (a stall, a tab in the background) counts as this long, so nothing jumps.
constexpr float c_maxFrameTime = 0.25f;

// Set at the end of Create and cleared by the destructor. There is room for one app: a second
// Create would take over the back gesture.
WebApp* s_app = nullptr;

// The cast is unchecked, so whatever registers one of these callbacks must pass a WebApp as its
// user pointer.
WebApp& App(void* user) { return *static_cast<WebApp*>(user); }

// An event also lists fingers that did nothing new, and isChanged picks out those it is about. A
// finger keeps its identifier from start to end, which lets the translator tell several apart.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    WebApp& app = App(user);
    InputTranslator& input = app.Translator();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        const auto id = static_cast<long long>(touch.identifier);
        const float x = app.ToPixelsX(static_cast<double>(touch.clientX));
        const float y = app.ToPixelsY(static_cast<double>(touch.clientY));
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: input.TouchDown(id, x, y); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: input.TouchMove(id, x, y); break;
            // Touchcancel lands here with touchend, so a finger the browser takes away is lifted
            // too and does not stay down.
            default: input.TouchUp(id, x, y); break;
        }
    }
    // Browsers grant sound and full screen on the end of a tap, not its start.
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) app.Gesture(true);
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events on the game
}

// Moves and releases are listened for on the window, so a drag that leaves the canvas still goes
// on and its release is seen. The client position is used unshifted, which relies on the canvas
// starting at the page view's top-left corner.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    WebApp& app = App(user);
    const float x = app.ToPixelsX(static_cast<double>(event->clientX));
    const float y = app.ToPixelsY(static_cast<double>(event->clientY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (event->button != 0) return EM_FALSE;
            app.Translator().MouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
            // A press counts as a gesture for the sound, but false keeps a mouse from asking for
            // full screen.
            if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) app.Gesture(false);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: app.Translator().MouseMotion(x, y); return EM_FALSE;
        default: return EM_FALSE;
    }
}

// The wheel in notches, positive towards the end of a list (as the page would
// scroll): browsers give pixels (about 100 a notch), lines (3) or pages.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void* user) {
    // One of the three modes applies at a time: 250 pixels become 2.5 notches, 6 lines become 2,
    // and one page becomes 4.
    double notches = event->deltaY;
    if (event->deltaMode == DOM_DELTA_PIXEL) notches /= 100.0;
    if (event->deltaMode == DOM_DELTA_LINE) notches /= 3.0;
    if (event->deltaMode == DOM_DELTA_PAGE) notches *= 4.0;
    App(user).Translator().MouseWheel(static_cast<float>(notches));
    return EM_TRUE;
}

// The game's keys by their KeyboardEvent.key names; eKey::Count for the browser's own.
eKey GameKey(const char* name) {
    struct Named {
        const char* Name;
        eKey Key;
    };
    // Enter and the space bar share Confirm. Names must match exactly, including case.
    static constexpr Named c_keys[] = {{"ArrowLeft", eKey::Left}, {"ArrowRight", eKey::Right}, {"ArrowUp", eKey::Up},
                                       {"ArrowDown", eKey::Down}, {"Enter", eKey::Confirm},    {" ", eKey::Confirm},
                                       {"PageUp", eKey::PageUp},  {"PageDown", eKey::PageDown}};
    for (const Named& key : c_keys)
        if (std::strcmp(name, key.Name) == 0) return key.Key;
    return eKey::Count;
}

// Escape is taken before the key table because it raises a request instead of holding a key state.
// Ignoring repeats makes a held Escape ask once, and its release is consumed as well.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    WebApp& app = App(user);
    if (std::strcmp(event->key, "Escape") == 0) {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !event->repeat) app.Translator().RequestPause();
        return EM_TRUE;
    }
    const eKey key = GameKey(event->key);
    if (key == eKey::Count) return EM_FALSE;  // the browser's own keys stay the browser's
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        // Auto-repeated presses come through here too, so KeyDown can be called several times
        // before the one KeyUp.
        app.Translator().KeyDown(key);
        app.Gesture(false);
    } else {
        app.Translator().KeyUp(key);
    }
    return EM_TRUE;
}

}  // namespace
}  // namespace platform

// The browser's back gesture: the page keeps one history entry of its own on
// top, so going back stays on the page and pauses instead of leaving it.
extern "C" EMSCRIPTEN_KEEPALIVE void kelno_web_back() {
    // The page's popstate listener stays for the life of the page, so it can call this when no app
    // exists.
    if (platform::s_app) platform::s_app->Translator().RequestPause();
}

// Going back uses up the pushed entry and fires popstate; the listener pushes another so the next
// back gesture has one to use up. pushState itself fires no popstate, so this does not loop.
EM_JS(void, kelno_web_watch_back, (), {
    if (!window.history || !history.pushState) return;
    history.pushState({kelno: true}, "");
    window.addEventListener("popstate", () => {
        history.pushState({kelno: true}, "");
        Module._kelno_web_back();
    });
});

// A refusal can come as an exception or as a rejected promise, and the prefixed form may return
// nothing; in these cases the game just carries on inside the page.
EM_JS(void, kelno_web_request_fullscreen, (), {
    const page = document.documentElement;
    const request = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return;
    try {
        // The method was taken off its element, so call has to hand the element back as `this`.
        const result = request.call(page, {navigationUI: "hide"});
        if (result && result.catch) result.catch(() => {});
    } catch (e) {
    }
});

// A finger for a pointer: the page's main pointer is coarse (a phone, a tablet).
EM_JS(int, kelno_web_touch_screen, (), {
    return window.matchMedia && matchMedia("(pointer: coarse)").matches ? 1 : 0;
});

EM_JS(int, kelno_web_can_vibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });

EM_JS(void, kelno_web_vibrate, (int milliseconds), {
    try {
        navigator.vibrate(milliseconds);
    } catch (e) {
    }
});

// The screen's wake lock is asked for and given back asynchronously, and the
// browser drops it by itself when the page hides: the wish is kept, so a lock
// that arrives after the wish was withdrawn is given back at once, and a lock
// the browser dropped is asked for again when the page shows while still wished.
EM_JS(void, kelno_web_keep_awake, (int awake), {
    const lock = Module.kelnoWakeLock || (Module.kelnoWakeLock = {wanted: false, sentinel: null, asking: false});
    lock.wanted = !!awake;
    const ask = () => {
        if (!lock.wanted || lock.sentinel || lock.asking || !navigator.wakeLock || document.hidden) return;
        lock.asking = true;
        navigator.wakeLock.request("screen").then((sentinel) => {
            lock.asking = false;
            lock.sentinel = sentinel;
            sentinel.addEventListener("release", () => { if (lock.sentinel === sentinel) lock.sentinel = null; });
            if (!lock.wanted) {
                lock.sentinel = null;
                sentinel.release().catch(() => {});
            }
        }, () => { lock.asking = false; });
    };
    if (!lock.listening) {
        lock.listening = true;
        document.addEventListener("visibilitychange", ask);
    }
    if (lock.wanted) {
        ask();
    } else if (lock.sentinel) {
        const sentinel = lock.sentinel;
        lock.sentinel = null;
        sentinel.release().catch(() => {});
    }
});

namespace platform {

Result<std::unique_ptr<WebApp>> WebApp::Create(const WebAppSettings& settings) {
    std::unique_ptr<WebApp> app(new WebApp());
    app->m_settings = settings;
    const char* canvas = settings.Canvas.c_str();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;  // as the desktop's context: the fill rate goes to the pixel ratio instead
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0) {
        return Fail("this browser cannot make a WebGL 2 context");
    }
    app->m_context = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    app->m_renderer = std::make_unique<GlRenderer>();
    if (!app->m_renderer->Ok()) {
        return Fail(app->m_renderer->Error());
    }
    app->m_audio = std::make_unique<WebAudioDevice>();
    app->UpdateSize();

    void* self = app.get();
    emscripten_set_touchstart_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas, self, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(canvas, self, EM_TRUE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnKey);
    // Acted on at once rather than queued: a hidden page runs no more frames.
    emscripten_set_visibilitychange_callback(self, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* event, void* user) {
        App(user).ReadVisibility(event->hidden == EM_FALSE);
        return EM_FALSE;
    });
    s_app = app.get();
    kelno_web_watch_back();
    Log::Info("video: {} x {} pixels (ratio {:.2f}) on '{}'", app->m_pixelWidth, app->m_pixelHeight, app->m_pixelRatio,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return app;
}

// The loop is cancelled first so that no frame runs on parts already gone. The context is 0 when
// Create failed before making one.
WebApp::~WebApp() {
    emscripten_cancel_main_loop();
    s_app = nullptr;
    m_audio.reset();
    m_renderer.reset();  // its GL objects go while the context still exists
    if (m_context > 0) emscripten_webgl_destroy_context(m_context);
}

void WebApp::DescribeDevice(DeviceFeatures& device) const {
    device.SetTouchScreen(kelno_web_touch_screen() != 0);
    if (kelno_web_can_vibrate() != 0) device.SetVibrate([](int milliseconds) { kelno_web_vibrate(milliseconds); });
    device.SetKeepAwake([](bool awake) { kelno_web_keep_awake(awake ? 1 : 0); });
}

void WebApp::Gesture(bool touch) {
    m_audio->Unlock();
    if (touch && m_settings.FullscreenOnTap && !m_askedFullscreen) {
        // Marked before the request, so a refusal, or a player who later leaves full screen, is
        // not followed by another request.
        m_askedFullscreen = true;
        kelno_web_request_fullscreen();
    }
}

// Called at the start of each frame, so rotation and resizing need no handler. With a limit of 2,
// a canvas of 390.4 x 844 CSS pixels at ratio 3 gets a drawable of 781 x 1688.
void WebApp::UpdateSize() {
    double width = 0.0, height = 0.0;
    emscripten_get_element_css_size(m_settings.Canvas.c_str(), &width, &height);
    // At least 1, because ToPixelsX and ToPixelsY divide by these and a canvas without layout
    // measures 0.
    m_cssWidth = std::max(width, 1.0);
    m_cssHeight = std::max(height, 1.0);
    // std::clamp needs its bounds in order, so MaxPixelRatio must be 0.5 or more.
    m_pixelRatio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, m_settings.MaxPixelRatio);
    const int pixelWidth = std::max(1, static_cast<int>(std::lround(m_cssWidth * m_pixelRatio)));
    const int pixelHeight = std::max(1, static_cast<int>(std::lround(m_cssHeight * m_pixelRatio)));
    // Setting a canvas's size clears it, even to the same size, so it is done on a change alone.
    if (pixelWidth != m_pixelWidth || pixelHeight != m_pixelHeight) {
        m_pixelWidth = pixelWidth;
        m_pixelHeight = pixelHeight;
        emscripten_set_canvas_element_size(m_settings.Canvas.c_str(), m_pixelWidth, m_pixelHeight);
        m_input.SetScreenSize(m_pixelWidth, m_pixelHeight);
    }
}

void WebApp::ReadVisibility(bool visible) {
    if (m_onVisibility) m_onVisibility(visible);
    if (visible)
        m_audio->Resume();
    else
        m_audio->Suspend();
}

// The order matters: input is written before the scene reads it, the canvas is scaled before the
// pointer is tested against the UI, and the audio clock is read before the scene's frame. Pumping
// last lets sounds started in this frame into the mix.
void WebApp::Frame(Scene& scene) {
    const double now = emscripten_get_now();
    // The first frame has no predecessor and counts as 1/60 s. Later ones turn milliseconds into
    // seconds: 20 ms gives 0.02, and a 2 s stall is cut to 0.25.
    float delta = m_lastFrame <= 0.0 ? 1.0f / 60.0f : static_cast<float>((now - m_lastFrame) / 1000.0);
    delta = std::clamp(delta, 0.0f, c_maxFrameTime);
    m_lastFrame = now;

    UpdateSize();
    m_input.WriteFrame(scene.Service<Input>(), scene.Service<PauseRequest>(), delta);
    ApplyCanvasScaling(scene, Vector2(static_cast<float>(m_pixelWidth), static_cast<float>(m_pixelHeight)));
    scene.Service<UiPointer>().Update(scene);
    AudioMixer& mixer = scene.Service<AudioMixer>();
    if (m_audio->Available()) m_audio->BeginFrame(mixer, now / 1000.0);
    scene.Frame(delta);
    m_renderer->Render(scene, m_pixelWidth, m_pixelHeight);
    if (m_audio->Available())
        m_audio->Pump(mixer);
    else
        mixer.Advance(delta);
}

// The scene and the app must outlive the loop, since this returns while the callback keeps using
// both. A rate of 0 means the browser's animation frames.
void WebApp::Start(Scene& scene, std::function<void(double startMs, double frameMs)> afterFrame) {
    m_scene = &scene;
    m_afterFrame = std::move(afterFrame);
    emscripten_set_main_loop_arg(
        [](void* user) {
            WebApp& app = App(user);
            const double start = emscripten_get_now();
            app.Frame(*app.m_scene);
            // The time is taken before the call, so afterFrame's own work is not counted.
            if (app.m_afterFrame) app.m_afterFrame(start, emscripten_get_now() - start);
        },
        this, 0, EM_FALSE);
}

}  // namespace platform
