#pragma once
// The application loop on a real window: each frame reads the window's
// events into the scene's Input (and PauseRequest, and the UI's buttons),
// runs the scene's frame, draws it and feeds the sound device.
//
// Events become input through InputTranslator (the same rules as every other
// backend), in drawable pixels, so x / width is right on high-density screens.
// F11 toggles fullscreen; Escape and the back key raise PauseRequest.
//
// Offscreen (no display: servers, CI, screenshots) it draws into SDL's
// offscreen video driver through EGL, and everything else works the same.
#include "platform/core/Result.h"
#include "platform/input/InputTranslator.h"
#include "platform/render/gl/GlRenderer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace platform {

class Scene;
class SdlAudioDevice;

enum class eAppAudio {
    Device,    // the sound device, or the silent real-time fallback when there is none
    Silent,    // the silent real-time device
    Headless,  // no device: the mixer advances by each frame's time, as in tests
};

struct SdlAppSettings {
    std::string Title = "kelno";
    int Width = 1280;  // window size in screen units
    int Height = 720;
    bool Offscreen = false;
    bool VSync = true;
    eAppAudio Audio = eAppAudio::Device;
    // Above 0, every frame advances the scene by exactly this (repeatable runs); else by the real time.
    float FixedFrameTime = 0.0f;
};

// Drawn over the scene and given the window's events first (the inspector).
class SdlAppOverlay {
public:
    virtual ~SdlAppOverlay() = default;
    // True when the overlay used the event up and the scene must not see it.
    virtual bool HandleEvent(const SDL_Event& event) = 0;
    // Over the finished picture of the scene, before it is shown or read.
    virtual void Draw(Scene& scene, int pixelWidth, int pixelHeight) = 0;
};

class SdlApp {
public:
    // The window, its GL context and the renderer, or why one of them cannot be made.
    static Result<std::unique_ptr<SdlApp>> Create(const SdlAppSettings& settings);
    // True when SDL can make a window here (a display, or the offscreen driver).
    static bool DisplayAvailable();
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // One frame: events, UI pointer, scene frame, drawing, sound, swap. False
    // once the window was closed (the frame is then not run).
    bool Frame(Scene& scene);
    // Frames until the window closes, or `frames` frames when it is above 0.
    void Run(Scene& scene, int frames = 0);

    // Draws the scene as it is, without running a frame, and reads the picture
    // (RGBA, rows from the top down).
    std::vector<std::uint8_t> RenderToPixels(Scene& scene);
    // The same written as a PNG file; fails with "FILE: problem" (see WritePng).
    Result<void> Screenshot(Scene& scene, const std::filesystem::path& path);

    int PixelWidth() const { return m_pixelWidth; }
    int PixelHeight() const { return m_pixelHeight; }
    const RenderStats& Stats() const { return m_renderer->Stats(); }
    GlRenderer& Renderer() { return *m_renderer; }
    // The sound device, or nullptr in headless audio.
    SdlAudioDevice* Audio() { return m_audio.get(); }
    bool Fullscreen() const;
    void SetFullscreen(bool fullscreen);
    // Files dropped onto the window since the last call, in the order they came.
    std::vector<std::filesystem::path> TakeDroppedFiles() { return std::exchange(m_dropped, {}); }

    // One overlay at most; the caller keeps it alive while it is set.
    void SetOverlay(SdlAppOverlay* overlay) { m_overlay = overlay; }
    SDL_Window* Window() const { return m_window; }
    void* GlContext() const { return m_context; }

private:
    SdlApp() = default;
    void ReadEvents(Scene& scene, float delta);
    void UpdateSize();

    SdlAppSettings m_settings;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<GlRenderer> m_renderer;
    std::unique_ptr<SdlAudioDevice> m_audio;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    std::uint64_t m_lastCounter = 0;
    bool m_quit = false;
    SdlAppOverlay* m_overlay = nullptr;

    InputTranslator m_input;
    std::vector<std::filesystem::path> m_dropped;
};

}  // namespace platform
