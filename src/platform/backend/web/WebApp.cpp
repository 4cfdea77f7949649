#include "platform/backend/web/WebApp.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PauseRequest.h"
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

WebApp* s_app = nullptr;

WebApp& App(void* user) { return *static_cast<WebApp*>(user); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    WebApp& app = App(user);
    long& pointer = app.PointerTouch();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        const double x = static_cast<double>(touch.clientX), y = static_cast<double>(touch.clientY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && pointer < 0) {
            // Multi-touch: the first finger down is the pointer until it lifts.
            pointer = touch.identifier;
            app.Queue({WebApp::eEvent::PointerDown, x, y, {}});
        } else if (touch.identifier == pointer) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                app.Queue({WebApp::eEvent::PointerMove, x, y, {}});
            } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                app.Queue({WebApp::eEvent::PointerUp, x, y, {}});
                pointer = -1;
            }
        }
    }
    // Browsers grant sound and full screen on the end of a tap, not its start.
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) app.Gesture(true);
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events on the game
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    WebApp& app = App(user);
    const double x = static_cast<double>(event->clientX), y = static_cast<double>(event->clientY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (event->button != 0) return EM_FALSE;
            app.Queue({WebApp::eEvent::PointerDown, x, y, {}});
            app.Gesture(false);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (event->button != 0) return EM_FALSE;
            app.Queue({WebApp::eEvent::PointerUp, x, y, {}});
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: app.Queue({WebApp::eEvent::PointerMove, x, y, {}}); return EM_FALSE;
        default: return EM_FALSE;
    }
}

bool GameKey(const char* key) {
    for (const char* name : {"Escape", "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Enter", " "})
        if (std::strcmp(key, name) == 0) return true;
    return false;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    WebApp& app = App(user);
    if (!GameKey(event->key)) return EM_FALSE;  // the browser's own keys stay the browser's
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (!event->repeat) app.Queue({WebApp::eEvent::Key, 0.0, 0.0, event->key});
        if (std::strcmp(event->key, "Escape") != 0) app.Gesture(false);
    } else {
        app.Queue({WebApp::eEvent::KeyUp, 0.0, 0.0, event->key});
    }
    return EM_TRUE;
}


}  // namespace
}  // namespace platform

// The browser's back gesture: the page keeps one history entry of its own on
// top, so going back stays on the page and pauses instead of leaving it.
extern "C" EMSCRIPTEN_KEEPALIVE void kelno_web_back() {
    if (platform::s_app) platform::s_app->Queue({platform::WebApp::eEvent::Back, 0.0, 0.0, {}});
}

EM_JS(void, kelno_web_watch_back, (), {
    if (!window.history || !history.pushState) return;
    history.pushState({kelno: true}, "");
    window.addEventListener("popstate", () => {
        history.pushState({kelno: true}, "");
        Module._kelno_web_back();
    });
});

EM_JS(void, kelno_web_request_fullscreen, (), {
    const page = document.documentElement;
    const request = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return;
    try {
        const result = request.call(page, {navigationUI: "hide"});
        if (result && result.catch) result.catch(() => {});
    } catch (e) {
    }
});

namespace platform {

std::unique_ptr<WebApp> WebApp::Create(const WebAppSettings& settings, std::string& error) {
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
        error = "this browser cannot make a WebGL 2 context";
        return nullptr;
    }
    app->m_context = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    app->m_renderer = std::make_unique<GlRenderer>();
    if (!app->m_renderer->Ok()) {
        error = app->m_renderer->Error();
        return nullptr;
    }
    app->m_audio = std::make_unique<WebAudioDevice>();
    app->UpdateSize();
    app->m_x = static_cast<float>(app->m_pixelWidth) * 0.5f;
    app->m_y = static_cast<float>(app->m_pixelHeight) * 0.5f;

    void* self = app.get();
    emscripten_set_touchstart_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas, self, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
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

WebApp::~WebApp() {
    emscripten_cancel_main_loop();
    s_app = nullptr;
    m_audio.reset();
    m_renderer.reset();  // its GL objects go while the context still exists
    if (m_context > 0) emscripten_webgl_destroy_context(m_context);
}

void WebApp::Gesture(bool touch) {
    m_audio->Unlock();
    if (touch && m_settings.FullscreenOnTap && !m_askedFullscreen) {
        m_askedFullscreen = true;
        kelno_web_request_fullscreen();
    }
}

void WebApp::UpdateSize() {
    double width = 0.0, height = 0.0;
    emscripten_get_element_css_size(m_settings.Canvas.c_str(), &width, &height);
    m_cssWidth = std::max(width, 1.0);
    m_cssHeight = std::max(height, 1.0);
    m_pixelRatio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, m_settings.MaxPixelRatio);
    const int pixelWidth = std::max(1, static_cast<int>(std::lround(m_cssWidth * m_pixelRatio)));
    const int pixelHeight = std::max(1, static_cast<int>(std::lround(m_cssHeight * m_pixelRatio)));
    if (pixelWidth != m_pixelWidth || pixelHeight != m_pixelHeight) {
        m_pixelWidth = pixelWidth;
        m_pixelHeight = pixelHeight;
        emscripten_set_canvas_element_size(m_settings.Canvas.c_str(), m_pixelWidth, m_pixelHeight);
    }
}

void WebApp::ReadVisibility(bool visible) {
    if (m_onVisibility) m_onVisibility(visible);
    if (visible)
        m_audio->Resume();
    else
        m_audio->Suspend();
}

void WebApp::ReadEvents(Scene& scene) {
    Input& input = scene.Service<Input>();
    PauseRequest& pause = scene.Service<PauseRequest>();
    input.BeginFrame();
    pause.BeginFrame();
    const float sx = static_cast<float>(m_pixelWidth / m_cssWidth);
    const float sy = static_cast<float>(m_pixelHeight / m_cssHeight);
    std::vector<Event> events;
    events.swap(m_events);
    for (const Event& event : events) {
        switch (event.Type) {
            case eEvent::PointerDown:
            case eEvent::PointerMove:
            case eEvent::PointerUp:
                if (event.Type == eEvent::PointerDown) m_mouseHeld = true;
                if (event.Type == eEvent::PointerUp) m_mouseHeld = false;
                m_x = static_cast<float>(event.X) * sx;
                m_y = static_cast<float>(m_pixelHeight) - static_cast<float>(event.Y) * sy;
                break;
            case eEvent::Key:
                if (event.Key == "Escape") pause.Raise();
                if (event.Key == "ArrowLeft") input.PressKey(eKey::Left);
                if (event.Key == "ArrowRight") input.PressKey(eKey::Right);
                if (event.Key == "ArrowUp") input.PressKey(eKey::Up);
                if (event.Key == "ArrowDown") input.PressKey(eKey::Down);
                if (event.Key == "Enter" || event.Key == " ") input.PressKey(eKey::Confirm);
                break;
            case eEvent::Back: pause.Raise(); break;
            default: break;
        }
        // A press and its release within one frame must still reach the game as both.
        if (m_mouseHeld != input.PointerHeld()) input.SetPointer(m_mouseHeld, m_x, m_y);
    }
    input.SetScreenSize(m_pixelWidth, m_pixelHeight);
    input.SetPointer(m_mouseHeld, m_x, m_y);
}

void WebApp::Frame(Scene& scene) {
    const double now = emscripten_get_now();
    float delta = m_lastFrame <= 0.0 ? 1.0f / 60.0f : static_cast<float>((now - m_lastFrame) / 1000.0);
    delta = std::clamp(delta, 0.0f, c_maxFrameTime);
    m_lastFrame = now;

    UpdateSize();
    ReadEvents(scene);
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

void WebApp::Start(Scene& scene, std::function<void(double startMs, double frameMs)> afterFrame) {
    m_scene = &scene;
    m_afterFrame = std::move(afterFrame);
    emscripten_set_main_loop_arg(
        [](void* user) {
            WebApp& app = App(user);
            const double start = emscripten_get_now();
            app.Frame(*app.m_scene);
            if (app.m_afterFrame) app.m_afterFrame(start, emscripten_get_now() - start);
        },
        this, 0, EM_FALSE);
}

}  // namespace platform
