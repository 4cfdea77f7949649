#include "platform/backend/sdl/SdlApp.h"

#include "platform/audio/AudioMixer.h"
#include "platform/backend/sdl/LeakCheckSupport.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PauseRequest.h"
#include "platform/input/QuitRequest.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/Gl.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {
namespace {

// A longer frame (a stall, a breakpoint) counts as this long, so nothing jumps.
constexpr float c_maxFrameTime = 0.25f;

// A variable that is set but empty counts as no display.
bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The GL driver allocates and frees storage for every draw (Mesa's llvmpipe:
// its vertices after shading). With glibc's default thresholds the freed top
// of the heap goes back to the system each time and the next frame takes it
// back page by page: some 200 page faults a frame in the game, a fifth of
// the main thread's drawing. The process keeps that much freed heap instead.
void KeepFreedHeapForTheNextFrame() {
#if defined(__GLIBC__)
    // Up to 64 MiB of free memory may stay at the top of the heap before glibc gives it back.
    // Blocks under 16 MiB come from the heap instead of their own mapping, which would be unmapped
    // on each free. Setting these also turns off glibc's own adjusting of the thresholds.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
#endif
}

}  // namespace

// Tries the video system for real and shuts it down again. SDL counts starts of a subsystem, so an
// app already running keeps its video.
bool SdlApp::DisplayAvailable() {
    if (!HaveDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

Result<std::unique_ptr<SdlApp>> SdlApp::Create(const SdlAppSettings& settings) {
    KeepFreedHeapForTheNextFrame();
    std::unique_ptr<SdlApp> app(new SdlApp());
    app->m_settings = settings;
    if (settings.Offscreen || !HaveDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Fail(std::string("cannot start the video system: ") + SDL_GetError());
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
        return Fail(std::string("cannot open a window: ") + SDL_GetError());
    }
    app->m_context = SDL_GL_CreateContext(app->m_window);
    if (!app->m_context) {
        return Fail(std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError());
    }
    SDL_GL_SetSwapInterval(settings.VSync && settings.FixedFrameTime <= 0.0f ? 1 : 0);
    app->m_renderer = std::make_unique<GlRenderer>();
    if (!app->m_renderer->Ok()) {
        return Fail(app->m_renderer->Error());
    }
    if (settings.Audio != eAppAudio::Headless) {
        SdlAudioSettings audio;
        audio.ForceSilent = settings.Audio == eAppAudio::Silent;
        app->m_audio = std::make_unique<SdlAudioDevice>(audio);
    }
    app->UpdateSize();
    app->m_input.SetScreenSize(app->m_pixelWidth, app->m_pixelHeight);
    KeepGraphicsDriverLoaded();
    Log::Info("video: {} x {} pixels on '{}', {}", app->m_pixelWidth, app->m_pixelHeight, SDL_GetCurrentVideoDriver(),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return app;
}

SdlApp::~SdlApp() {
    // The device closes first, which ends its callback and releases its audio subsystem before
    // SDL_Quit.
    m_audio.reset();
    m_renderer.reset();  // its GL objects go while the context still exists
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_Quit();
}

void SdlApp::UpdateSize() { SDL_GL_GetDrawableSize(m_window, &m_pixelWidth, &m_pixelHeight); }

bool SdlApp::Fullscreen() const {
    // The desktop flag consists of several bits, one shared with plain fullscreen, so the whole
    // mask is compared.
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlApp::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateSize();
}

void SdlApp::ReadEvents(Scene& scene, float delta) {
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    UpdateSize();
    m_input.SetScreenSize(m_pixelWidth, m_pixelHeight);
    // Mouse events come in window units; the drawable may have more pixels than that.
    const float sx = static_cast<float>(m_pixelWidth) / static_cast<float>(std::max(windowWidth, 1));
    const float sy = static_cast<float>(m_pixelHeight) / static_cast<float>(std::max(windowHeight, 1));
    const float fingerX = static_cast<float>(m_pixelWidth), fingerY = static_cast<float>(m_pixelHeight);

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (m_overlay && m_overlay->HandleEvent(event)) continue;
        switch (event.type) {
            case SDL_QUIT: m_quit = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = event.type == SDL_KEYDOWN;
                if (down && event.key.repeat) break;
                if (down && event.key.keysym.sym == SDLK_F11) SetFullscreen(!Fullscreen());
                if (down && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                    m_input.RequestPause();
                eKey key = eKey::Count;
                switch (event.key.keysym.sym) {
                    case SDLK_LEFT: key = eKey::Left; break;
                    case SDLK_RIGHT: key = eKey::Right; break;
                    case SDLK_UP: key = eKey::Up; break;
                    case SDLK_DOWN: key = eKey::Down; break;
                    case SDLK_PAGEUP: key = eKey::PageUp; break;
                    case SDLK_PAGEDOWN: key = eKey::PageDown; break;
                    case SDLK_RETURN:
                    case SDLK_SPACE: key = eKey::Confirm; break;
                    case SDLK_BACKSPACE: key = eKey::Backspace; break;
                    default: break;
                }
                if (key != eKey::Count) down ? m_input.KeyDown(key) : m_input.KeyUp(key);
                break;
            }
            case SDL_TEXTINPUT: m_input.TextTyped(event.text.text); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches also arrive as mouse events; the finger events below handle them.
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
                m_input.MouseButton(event.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(event.button.x) * sx,
                                    static_cast<float>(event.button.y) * sy);
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                m_input.MouseMotion(static_cast<float>(event.motion.x) * sx, static_cast<float>(event.motion.y) * sy);
                break;
            case SDL_MOUSEWHEEL: {
                if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
                // Positive y shows what lies above, with the system's own choice of
                // direction already in it (as a browser's wheel events have it).
                m_input.MouseWheel(-event.wheel.preciseY);
                break;
            }
            case SDL_FINGERDOWN:
                m_input.TouchDown(static_cast<long long>(event.tfinger.fingerId), event.tfinger.x * fingerX,
                                  event.tfinger.y * fingerY);
                break;
            case SDL_FINGERMOTION:
                m_input.TouchMove(static_cast<long long>(event.tfinger.fingerId), event.tfinger.x * fingerX,
                                  event.tfinger.y * fingerY);
                break;
            case SDL_FINGERUP:
                m_input.TouchUp(static_cast<long long>(event.tfinger.fingerId), event.tfinger.x * fingerX,
                                event.tfinger.y * fingerY);
                break;
            case SDL_DROPFILE:
                if (event.drop.file) {
                    m_dropped.emplace_back(event.drop.file);
                    SDL_free(event.drop.file);
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateSize();
                    m_input.SetScreenSize(m_pixelWidth, m_pixelHeight);
                }
                break;
            default: break;
        }
    }
    m_input.WriteFrame(scene.Service<Input>(), scene.Service<PauseRequest>(), delta);
    scene.Service<QuitRequest>().SetSupported(true);
}

bool SdlApp::Frame(Scene& scene) {
    const std::uint64_t counter = SDL_GetPerformanceCounter();
    float delta = m_settings.FixedFrameTime;
    // The first frame has no earlier counter and takes 1/60 s. A two-second stall counts as 0.25
    // s; a fixed step is not capped.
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
    // Playback progress is reported before the scene runs; Pump follows once the scene has had its
    // turn with the mixer.
    if (m_audio) m_audio->BeginFrame(mixer);
    scene.Frame(delta);
    m_renderer->Render(scene, m_pixelWidth, m_pixelHeight);
    if (m_overlay) m_overlay->Draw(scene, m_pixelWidth, m_pixelHeight);
    if (m_audio)
        m_audio->Pump(mixer);
    else
        mixer.Advance(delta);
    SDL_GL_SwapWindow(m_window);
    // A scene's own request lets this frame finish and return true; the next call returns false.
    if (scene.Service<QuitRequest>().Requested()) m_quit = true;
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
    // Reads before any swap, while the picture just drawn is still in the back buffer.
    return GlRenderer::ReadPixels(m_pixelWidth, m_pixelHeight);
}

Result<void> SdlApp::Screenshot(Scene& scene, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> pixels = RenderToPixels(scene);
    return WritePng(path, m_pixelWidth, m_pixelHeight, pixels);
}

}  // namespace platform
