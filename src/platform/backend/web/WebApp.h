#pragma once
// The application loop in a web page: a canvas filling the page with a WebGL 2
// context, the browser's frame callback, and each frame the same steps as on
// the desktop: events into the scene's Input (and PauseRequest, and the UI's
// buttons), the canvas scaling, the scene's frame, drawing, sound.
//
// The page's touch, mouse and key events go through the backend-neutral
// InputTranslator, as the desktop window's do: the first finger on the canvas
// (or the left mouse button) is the pointer and steers while down; the arrow
// keys step lanes. Escape and the browser's back gesture raise PauseRequest. The
// drawable follows the canvas's size on the page (rotation, resize) times the
// device pixel ratio, capped so a phone's fill rate holds. The first tap asks
// for full screen where the browser allows it and unlocks the sound. The
// device's features (a touch screen, vibration, the screen's wake lock) are
// the browser's, told to the scene through DescribeDevice.
#include "platform/backend/web/WebAudioDevice.h"
#include "platform/core/Result.h"
#include "platform/input/DeviceFeatures.h"
#include "platform/input/InputTranslator.h"
#include "platform/render/gl/GlRenderer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scene;

struct WebAppSettings {
    std::string Canvas = "#canvas";  // the canvas's CSS selector
    double MaxPixelRatio = 2.0;      // drawable pixels per CSS pixel, at most
    bool FullscreenOnTap = true;
};

class WebApp {
public:
    // The WebGL 2 context and the renderer, or why either cannot be made.
    static Result<std::unique_ptr<WebApp>> Create(const WebAppSettings& settings);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Runs `scene` frame by frame from the browser's frame callback; returns at once.
    // `afterFrame` (may be empty) runs after each frame with its start (page time, ms) and CPU time (ms).
    void Start(Scene& scene, std::function<void(double startMs, double frameMs)> afterFrame);
    // One frame: events, UI pointer, scene frame, drawing, sound.
    void Frame(Scene& scene);

    // Tells the scene's device service what this browser offers, before the scene is built.
    void DescribeDevice(DeviceFeatures& device) const;

    // Called with false when the page is hidden and true when it shows again, before the sound stops or goes on.
    void OnVisibility(std::function<void(bool visible)> handler) { m_onVisibility = std::move(handler); }

    int PixelWidth() const { return m_pixelWidth; }
    int PixelHeight() const { return m_pixelHeight; }
    double CssWidth() const { return m_cssWidth; }
    double CssHeight() const { return m_cssHeight; }
    double PixelRatio() const { return m_pixelRatio; }
    WebAudioDevice& Audio() { return *m_audio; }
    GlRenderer& Renderer() { return *m_renderer; }

    // The page's events go to the shared translator as they come, between frames.
    InputTranslator& Translator() { return m_input; }
    // CSS pixels from the canvas's top-left corner to drawable pixels.
    float ToPixelsX(double cssX) const { return static_cast<float>(cssX * m_pixelWidth / m_cssWidth); }
    float ToPixelsY(double cssY) const { return static_cast<float>(cssY * m_pixelHeight / m_cssHeight); }
    // From within a gesture's handler: unlock the sound, maybe ask for full screen.
    void Gesture(bool touch);

private:
    WebApp() = default;
    void UpdateSize();
    void ReadVisibility(bool visible);

    WebAppSettings m_settings;
    int m_context = 0;
    std::unique_ptr<GlRenderer> m_renderer;
    std::unique_ptr<WebAudioDevice> m_audio;
    std::function<void(bool)> m_onVisibility;
    std::function<void(double, double)> m_afterFrame;
    Scene* m_scene = nullptr;
    int m_pixelWidth = 1;
    int m_pixelHeight = 1;
    double m_cssWidth = 1.0;
    double m_cssHeight = 1.0;
    double m_pixelRatio = 1.0;
    double m_lastFrame = 0.0;
    bool m_askedFullscreen = false;
    InputTranslator m_input;
};

}  // namespace platform
