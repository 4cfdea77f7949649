#pragma once
// Pictures of a headless run, drawn by the real renderer through the
// offscreen video driver: the level selection, the countdown, play and the
// summary, as DIR/01-level-selection.png and so on.
#include "platform/core/Result.h"
#include "scenes/HeadlessPlay.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class SdlApp;
struct SdlAppSettings;
}

// The window a headless run draws into when it draws (its pictures, the
// timedemo): offscreen, silent, unpaced, `width` by `height` pixels.
platform::SdlAppSettings OffscreenRun(int width, int height);

class RunScreenshots {
public:
    RunScreenshots();
    // Fails with the reason when the folder or a renderer cannot be made here.
    platform::Result<void> Open(const std::filesystem::path& folder, int width, int height);
    ~RunScreenshots();
    // Hooks the four moments into the run's options.
    void Attach(kelno::HeadlessRunOptions& options);
    int Written() const { return m_written; }
    // Pictures that could not be written (each also logged), so the run can fail.
    int Failed() const { return m_failed; }

private:
    void Shoot(platform::Scene& scene, const char* name);

    std::filesystem::path m_folder;
    std::unique_ptr<platform::SdlApp> m_app;
    int m_written = 0;
    int m_failed = 0;
    bool m_playShot = false;
    bool m_summaryShot = false;
};
