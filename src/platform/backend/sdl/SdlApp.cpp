#include "platform/backend/sdl/SdlApp.h"

#include "platform/audio/AudioMixer.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PauseRequest.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

// How fast the arrow keys move the pointer: the screen's width in this many seconds.
constexpr float c_arrowCrossingSeconds = 1.0f;
// A longer frame (a stall, a breakpoint) counts as this long, so nothing jumps.
constexpr float c_maxFrameTime = 0.25f;

bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool SdlApp::DisplayAvailable() {
    if (!HaveDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::unique_ptr<SdlApp> SdlApp::Create(const SdlAppSettings& settings, std::string& error) {
    std::unique_ptr<SdlApp> app(new SdlApp());
    app->m_settings = settings;
    if (settings.Offscreen || !HaveDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    app->m_window = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(settings.Width, 1), std::max(settings.Height, 1), flags);
    if (!app->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    app->m_context = SDL_GL_CreateContext(app->m_window);
    if (!app->m_context) {
        error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(settings.VSync && settings.FixedFrameTime <= 0.0f ? 1 : 0);
    app->m_renderer = std::make_unique<GlRenderer>();
    if (!app->m_renderer->Ok()) {
        error = app->m_renderer->Error();
        return nullptr;
    }
    if (settings.Audio != eAppAudio::Headless) {
        SdlAudioSettings audio;
        audio.ForceSilent = settings.Audio == eAppAudio::Silent;
        app->m_audio = std::make_unique<SdlAudioDevice>(audio);
    }
    app->UpdateSize();
    app->m_x = static_cast<float>(app->m_pixelWidth) * 0.5f;
    app->m_y = static_cast<float>(app->m_pixelHeight) * 0.5f;
    Log::Info("video: {} x {} pixels on '{}', {}", app->m_pixelWidth, app->m_pixelHeight, SDL_GetCurrentVideoDriver(),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return app;
}

SdlApp::~SdlApp() {
    m_audio.reset();
    m_renderer.reset();  // its GL objects go while the context still exists
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_Quit();
}

void SdlApp::UpdateSize() {
    SDL_GL_GetDrawableSize(m_window, &m_pixelWidth, &m_pixelHeight);
}

bool SdlApp::Fullscreen() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlApp::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateSize();
}

void SdlApp::ReadEvents(Scene& scene, float delta) {
    Input& input = scene.Service<Input>();
    PauseRequest& pause = scene.Service<PauseRequest>();
    input.BeginFrame();
    pause.BeginFrame();
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    UpdateSize();
    // Mouse events come in window units; the drawable may have more pixels than that.
    const float sx = static_cast<float>(m_pixelWidth) / static_cast<float>(std::max(windowWidth, 1));
    const float sy = static_cast<float>(m_pixelHeight) / static_cast<float>(std::max(windowHeight, 1));
    auto fromWindow = [&](int x, int y) {
        m_x = static_cast<float>(x) * sx;
        m_y = static_cast<float>(m_pixelHeight) - static_cast<float>(y) * sy;
    };
    auto fromFinger = [&](float x, float y) {
        m_x = x * static_cast<float>(m_pixelWidth);
        m_y = (1.0f - y) * static_cast<float>(m_pixelHeight);
    };

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (m_overlay && m_overlay->HandleEvent(event)) continue;
        switch (event.type) {
            case SDL_QUIT: m_quit = true; break;
            case SDL_KEYDOWN:
                if (event.key.repeat) break;
                if (event.key.keysym.sym == SDLK_F11) SetFullscreen(!Fullscreen());
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_AC_BACK) pause.Raise();
                if (event.key.keysym.sym == SDLK_LEFT) m_left = true;
                if (event.key.keysym.sym == SDLK_RIGHT) m_right = true;
                switch (event.key.keysym.sym) {
                    case SDLK_LEFT: input.PressKey(eKey::Left); break;
                    case SDLK_RIGHT: input.PressKey(eKey::Right); break;
                    case SDLK_UP: input.PressKey(eKey::Up); break;
                    case SDLK_DOWN: input.PressKey(eKey::Down); break;
                    case SDLK_RETURN:
                    case SDLK_SPACE: input.PressKey(eKey::Confirm); break;
                    default: break;
                }
                break;
            case SDL_KEYUP:
                if (event.key.keysym.sym == SDLK_LEFT) m_left = false;
                if (event.key.keysym.sym == SDLK_RIGHT) m_right = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches also arrive as mouse events; the finger events below handle them.
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
                m_mouseHeld = event.type == SDL_MOUSEBUTTONDOWN;
                fromWindow(event.button.x, event.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                fromWindow(event.motion.x, event.motion.y);
                break;
            case SDL_FINGERDOWN:
                if (m_finger < 0) {
                    m_finger = static_cast<long long>(event.tfinger.fingerId);
                    fromFinger(event.tfinger.x, event.tfinger.y);
                }
                break;
            case SDL_FINGERMOTION:
                if (m_finger == static_cast<long long>(event.tfinger.fingerId)) fromFinger(event.tfinger.x, event.tfinger.y);
                break;
            case SDL_FINGERUP:
                if (m_finger == static_cast<long long>(event.tfinger.fingerId)) {
                    fromFinger(event.tfinger.x, event.tfinger.y);
                    m_finger = -1;
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            default: break;
        }
        // A press and its release within one frame must still reach the game as both.
        const bool held = m_mouseHeld || m_finger >= 0 || m_left != m_right;
        if (held != input.PointerHeld()) input.SetPointer(held, m_x, m_y);
    }
    if (m_left != m_right) {
        const float step = static_cast<float>(m_pixelWidth) * delta / c_arrowCrossingSeconds;
        m_x = std::clamp(m_x + (m_right ? step : -step), 0.0f, static_cast<float>(m_pixelWidth));
    }
    input.SetScreenSize(m_pixelWidth, m_pixelHeight);
    input.SetPointer(m_mouseHeld || m_finger >= 0 || m_left != m_right, m_x, m_y);
}

bool SdlApp::Frame(Scene& scene) {
    const std::uint64_t counter = SDL_GetPerformanceCounter();
    float delta = m_settings.FixedFrameTime;
    if (delta <= 0.0f) {
        delta = m_lastCounter == 0 ? 1.0f / 60.0f
                                   : static_cast<float>(static_cast<double>(counter - m_lastCounter) /
                                                        static_cast<double>(SDL_GetPerformanceFrequency()));
        delta = std::min(delta, c_maxFrameTime);
    }
    m_lastCounter = counter;

    ReadEvents(scene, delta);
    if (m_quit) return false;
    ApplyCanvasScaling(scene, Vector2(static_cast<float>(m_pixelWidth), static_cast<float>(m_pixelHeight)));
    scene.Service<UiPointer>().Update(scene);
    AudioMixer& mixer = scene.Service<AudioMixer>();
    if (m_audio) m_audio->BeginFrame(mixer);
    scene.Frame(delta);
    m_renderer->Render(scene, m_pixelWidth, m_pixelHeight);
    if (m_overlay) m_overlay->Draw(scene, m_pixelWidth, m_pixelHeight);
    if (m_audio)
        m_audio->Pump(mixer);
    else
        mixer.Advance(delta);
    SDL_GL_SwapWindow(m_window);
    return true;
}

void SdlApp::Run(Scene& scene, int frames) {
    for (int i = 0; frames <= 0 || i < frames; ++i)
        if (!Frame(scene)) break;
}

std::vector<std::uint8_t> SdlApp::RenderToPixels(Scene& scene) {
    UpdateSize();
    ApplyCanvasScaling(scene, Vector2(static_cast<float>(m_pixelWidth), static_cast<float>(m_pixelHeight)));
    m_renderer->Render(scene, m_pixelWidth, m_pixelHeight);
    if (m_overlay) m_overlay->Draw(scene, m_pixelWidth, m_pixelHeight);
    return GlRenderer::ReadPixels(m_pixelWidth, m_pixelHeight);
}

bool SdlApp::Screenshot(Scene& scene, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> pixels = RenderToPixels(scene);
    return WritePng(path, m_pixelWidth, m_pixelHeight, pixels);
}

}  // namespace platform
